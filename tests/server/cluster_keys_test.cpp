// Redis URLs, pool names and the choice of an instance.
#include "server/cluster_keys.h"
#include "server/lookup/lookup_answer.h"

#include <gtest/gtest.h>

#include <map>

using namespace gridlark::server;

TEST(ClusterKeys, RedisUrlsNameAHostAPortAndADatabaseButNoCredentials) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
        int database;
    } cases[] = {
        {"redis://127.0.0.1:6380", true, "127.0.0.1", 6380, 0},
        {"redis://cache", true, "cache", 6379, 0},
        {"redis://cache:7000/", true, "cache", 7000, 0},
        {"redis://cache:7000/5", true, "cache", 7000, 5},
        {"redis://:pass@cache:7000", false, "", 0, 0},
        {"redis://user:pass@cache", false, "", 0, 0},
        {"rediss://cache", false, "", 0, 0},
        {"redis://", false, "", 0, 0},
        {"redis://cache:0", false, "", 0, 0},
        {"redis://cache:65536", false, "", 0, 0},
        {"redis://cache:12ab", false, "", 0, 0},
        {"redis://cache/x", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        auto a = parseRedisUrl(c.url);
        ASSERT_EQ(a.has_value(), c.ok) << c.url;
        if (!a) continue;
        EXPECT_EQ(a->host, c.host) << c.url;
        EXPECT_EQ(a->port, c.port) << c.url;
        EXPECT_EQ(a->database, c.database) << c.url;
    }
}

TEST(ClusterKeys, PoolsAreNamedByTheFeeTheGameChargesAtEachTable) {
    struct Case { int table; int seats; const char* pool; } cases[] = {
        {0, 2, "1000x2"}, {1, 4, "2000x4"}, {2, 2, "500x2"}, {3, 4, "10000x4"}, {7, 3, "1000x3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(poolName(tableFee(c.table), c.seats), c.pool) << c.table;
        EXPECT_TRUE(isPoolName(c.pool)) << c.pool;
    }
    for (const char* bad : {"", "x2", "1000x", "1000x5", "1000x1", "1000x22", "-1x2", "10 0x2", "1000X2",
                            "1234567890x2", "../1000x2"})
        EXPECT_FALSE(isPoolName(bad)) << bad;
    EXPECT_EQ(splitPools(joinPools({"1000x2", "500x4"})), (std::vector<std::string>{"1000x2", "500x4"}));
    EXPECT_TRUE(splitPools("").empty());
}

TEST(ClusterKeys, APlayerGoesWhereItsPoolIsFillingElseToTheLeastLoaded) {
    std::vector<InstanceRecord> live = {
        {"10.0.0.3", 50, 9, {"1000x2"}},
        {"10.0.0.1", 5, 1, {}},
        {"10.0.0.2", 30, 4, {"1000x2", "2000x4"}},
        {"10.0.0.4", 5, 2, {}},
    };
    struct Case { const char* pool; const char* address; } cases[] = {
        {"1000x2", "10.0.0.2"},  // the lighter of the two filling ones
        {"2000x4", "10.0.0.2"},
        {"500x2", "10.0.0.1"},   // nowhere filling: least loaded, the tie to the lower address
        {"", "10.0.0.1"},
    };
    for (const Case& c : cases) EXPECT_EQ(chooseInstance(live, c.pool).value_or("none"), c.address) << c.pool;
    EXPECT_FALSE(chooseInstance({}, "1000x2"));
}

TEST(LookupSpread, ABurstWithinOneHeartbeatSpreadsOverTheInstances) {
    gridlark::lookup::SentSinceHeartbeat sent;
    const auto now = gridlark::lookup::Clock::now();
    std::vector<InstanceRecord> directory = {{"10.0.0.1", 0, 0, {}}, {"10.0.0.2", 0, 0, {}}, {"10.0.0.3", 4, 0, {}}};
    std::map<std::string, int> got;
    for (int i = 0; i < 11; ++i) {
        std::vector<InstanceRecord> live = directory;  // the directory still shows the last heartbeat
        sent.addTo(live, now);
        std::string a = chooseInstance(live, "").value();
        sent.count(a, "", now);
        ++got[a];
    }
    // The two idle ones take turns until they reach the third's load, then all three do.
    EXPECT_EQ(got["10.0.0.1"], 5);
    EXPECT_EQ(got["10.0.0.2"], 5);
    EXPECT_EQ(got["10.0.0.3"], 1);
    // A heartbeat that reports the new load replaces the count.
    directory[0].sessions = 5;
    std::vector<InstanceRecord> live = directory;
    sent.addTo(live, now);
    EXPECT_EQ(live[0].sessions, 5);
    EXPECT_EQ(live[1].sessions, 5);
    EXPECT_EQ(live[2].sessions, 5);
}

TEST(ClusterKeys, AnAdvertisedNameGivesTheAddressAndThePortPlayersGoTo) {
    struct Case {
        const char* text;
        bool ok;
        const char* address;
        int port;
    } cases[] = {
        {"10.0.0.2", true, "10.0.0.2", 3000},  // the port listened on
        {"10.0.0.2:4001", true, "10.0.0.2", 4001},
        {"game.example.org:443", true, "game.example.org", 443},
        {"::1", true, "::1", 3000},
        {"[2001:db8::7]:4002", true, "2001:db8::7", 4002},
        {"10.0.0.2:0", false, "", 0},
        {"10.0.0.2:70000", false, "", 0},
        {"10.0.0.2:x", false, "", 0},
        {"[::1]", false, "", 0},
        {":4001", false, "", 0},
        {"a b:4001", false, "", 0},
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        std::optional<Advertised> a = parseAdvertise(c.text, 3000);
        ASSERT_EQ(a.has_value(), c.ok) << c.text;
        if (!a) continue;
        EXPECT_EQ(a->name, c.text);
        EXPECT_EQ(a->address, c.address) << c.text;
        EXPECT_EQ(a->port, c.port) << c.text;
    }
}

TEST(ClusterKeys, InstancesSharingAnAddressAreToldApartAndAnsweredWithTheirPorts) {
    std::vector<InstanceRecord> live = {
        {"10.0.0.2", 9, 1, {}, 0, 4001, "10.0.0.2:4001"},
        {"10.0.0.2", 2, 1, {"1000x2"}, 0, 4002, "10.0.0.2:4002"},
        {"10.0.0.3", 1, 0, {}, 0, 0, ""},  // an instance of before: no port in its record
    };
    struct Case {
        const char* geo;
        const char* body;
    } cases[] = {
        {"1000x2", R"({"address":"10.0.0.2","port":4002})"},
        {"2000x2", R"({"address":"10.0.0.3"})"},
    };
    for (const Case& c : cases) {
        auto answer = gridlark::lookup::answerLookup({}, nullptr, c.geo, live);
        EXPECT_EQ(answer.status, 200) << c.geo;
        EXPECT_EQ(answer.body, c.body) << c.geo;
    }
    live[1].pools.clear();
    live[2].sessions = 50;
    auto answer = gridlark::lookup::answerLookup({}, nullptr, "", live);
    EXPECT_EQ(answer.instance, "10.0.0.2:4002") << "the lighter of the two on one address";
}

// Whoever reaches Redis could move an entry's players elsewhere: every member the look-up
// acts on, the port among them, is under the signature.
TEST(ClusterKeys, ASignedEntryStopsCountingWhenAnyMemberPlayersAreSentByChanges) {
    const int64_t now = unixMillisNow();
    InstanceRecord signedRecord;
    signedRecord.address = "10.0.0.5";
    signedRecord.port = 3001;
    signedRecord.sessions = 7;
    signedRecord.pools = {"1000x2"};
    signedRecord.wsPort = 3080;
    signedRecord.tlsPort = 3443;
    signedRecord.expiresUnixMs = now + 3000;
    signedRecord.signature = recordSignature("s3cret", signedRecord);
    EXPECT_TRUE(recordTrusted("s3cret", signedRecord, now, 60000));
    EXPECT_FALSE(recordTrusted("other", signedRecord, now, 60000));

    struct Change {
        const char* what;
        void (*apply)(InstanceRecord&);
    } changes[] = {
        {"address", [](InstanceRecord& r) { r.address = "10.6.6.6"; }},
        {"port", [](InstanceRecord& r) { r.port = 6666; }},
        {"port dropped", [](InstanceRecord& r) { r.port = 0; }},
        {"wsport", [](InstanceRecord& r) { r.wsPort = 6666; }},
        {"tlsport", [](InstanceRecord& r) { r.tlsPort = 6666; }},
        {"tlsport dropped (a downgrade to plain)", [](InstanceRecord& r) { r.tlsPort = 0; }},
        {"pools", [](InstanceRecord& r) { r.pools = {"500x4"}; }},
        {"sessions", [](InstanceRecord& r) { r.sessions = 0; }},
        {"expiry", [](InstanceRecord& r) { r.expiresUnixMs += 1000; }},
    };
    for (const Change& c : changes) {
        InstanceRecord changed = signedRecord;
        c.apply(changed);
        EXPECT_FALSE(recordTrusted("s3cret", changed, now, 60000)) << c.what;
    }

    // An instance that names no port (one not yet upgraded) signs as before and still counts.
    InstanceRecord portless = signedRecord;
    portless.port = 0;
    portless.signature = recordSignature("s3cret", portless);
    EXPECT_TRUE(recordTrusted("s3cret", portless, now, 60000));
    EXPECT_NE(portless.signature, signedRecord.signature);
}
