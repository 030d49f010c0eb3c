// Several instances against real PostgreSQL and Redis: accounts shared and kept through a
// kill -9, instances registered with their load and filling pools, and the look-up.
#include "ChildProcess.h"
#include "LoopbackListener.h"
#include "http_get.h"
#include "redis_probe.h"
#include "room_helpers.h"
#include "server/cluster_keys.h"
#include "server_process.h"
#include "test_services.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>

using namespace servertest;
using gridlark::server::instanceKey;
using gridlark::server::kInstanceSetKey;

namespace {

std::string lookupUrl(const ServerProcess& lookup, const std::string& query) {
    return "http://127.0.0.1:" + std::to_string(lookup.port()) + "/" + query;
}

// Waits until the look-up answers from a directory it read after `since` (it answers from a
// copy it refreshes). Probes with a method it refuses, so no probe counts as a player sent.
bool lookupReadSince(const ServerProcess& lookup, std::chrono::steady_clock::time_point since) {
    return waitUntil([&] {
        auto sent = std::chrono::steady_clock::now();
        HttpAnswer probe = httpRequest(lookupUrl(lookup, ""), "DELETE");
        std::optional<std::string> age = probe.header("X-Directory-Age");
        // Read at (answer time - age) >= (sent - age): after `since` when age <= sent - since.
        return probe.status != 0 && age && std::atof(age->c_str()) <= std::chrono::duration<double>(sent - since).count();
    });
}

std::string addressIn(const std::string& body) {
    std::smatch m;
    return std::regex_search(body, m, std::regex("^\\{\"address\":\"([^\"]*)\"(,\"port\":[0-9]+)?\\}$")) ? m[1].str() : "";
}

std::unique_ptr<ServerProcess> lookupProcess(const std::string& redis, std::vector<std::string> env = {},
                                             std::vector<std::string> extra = {}) {
    auto p = std::make_unique<ServerProcess>(std::vector<std::string>{}, "", std::move(env));
    std::vector<std::string> argv = {GRIDLARK_LOOKUP_BIN, "--cluster", redis, "--port", "0", "--refresh", "0.05"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    p->setProgram(argv);
    return p;
}

std::vector<std::string> instanceArgs(const std::string& redis, const std::string& address,
                                      const std::string& accounts = "") {
    std::vector<std::string> a = {"--bind", address, "--cluster", redis, "--advertise", address, "--heartbeat", "0.1"};
    if (!accounts.empty()) a.insert(a.end(), {"--accounts", accounts});
    return a;
}

// A login that carries no score of its own, so the answer shows the stored one.
Message loginWithoutScore(int port, const std::string& playerId, const std::string& host = "127.0.0.1") {
    RawClient c(port, host);
    c.sendLogin(std::regex_replace(loginJson("again", false, playerId), std::regex("\"playerscore\":[0-9]+,?"), ""));
    auto m = c.waitFor('1', 0);
    return m ? *m : Message{};
}

// Tests run side by side, so each one gets a Redis database of its own.
int redisDatabaseOfThisTest() {
    static const char* order[] = {
        "AnInstanceReportsItsLoadAndFillingPoolsAndLeavesOnAStop",
        "ADeadInstancesEntryExpiresAfterThreeHeartbeats",
        "WithAKeyOnlyThatKeyIsAnsweredAndPlayersGoWhereTheirPoolIsFilling",
        "WithoutAKeyEveryKeyPassesAndTheServiceSaysSoOnce",
        "TheKeyMayComeFromTheEnvironmentButNeverFromTheCommandLine",
        "ChipsWonOnOneInstanceAreThereOnAnother",
        "PlayersWhoWantTheSameTableAreSentToTheSameInstanceAndMeet",
        "TheLookUpNeverSendsAnyoneToAnInstanceWhoseHeartbeatExpired",
        "PlayersOfOnePoolAskingTogetherAreSentToOneInstanceOtherPoolsSpread",
        "AKeyFileThatGivesNoKeyStopsTheStart",
        "TwoPlayersAskingForOneTableAtOnceAreSentToOneInstanceAndMeet",
        "AReturningPlayerIsAskedToTryAgainWhileTheDatabaseIsAwayNeverTakenAsUnknown",
        "KeysRollOverOnASighupWithoutARestart",
        "TwoLookUpsOnOneRedisSendPlayersWhoArriveTogetherToOneInstance",
        "ForgedEntriesAndJunkMembersSendNobodyAnywhere",
        "TheClusterSecretRollsOverWithoutTheInstanceLeavingTheDirectory",
        "OneAddressTricklingBytesCannotHoldTheLookUp",
        "AnInstancesWebSocketPortReachesTheLookUpsAnswer",
        "EachPayerOfAGameOnAKilledInstanceGetsItsFeeBackOnceFromAnother",
    };
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (size_t i = 0; i < std::size(order); ++i)
        if (name == order[i]) return static_cast<int>(i) + 1;
    ADD_FAILURE() << name << " has no Redis database";
    return 63;
}

}  // namespace

// ---- accounts through a kill -9, on either store ---------------------------

class KilledServerTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::string(GetParam()) == "postgresql") {
            auto url = testPostgresUrl();
            GRIDLARK_NEED_SERVICE(url, "PostgreSQL");
            db = std::make_unique<ScratchDatabase>(*url);
            ASSERT_TRUE(db->ok());
            args = {"--accounts", db->url()};
        }
        char tmpl[] = "/tmp/gridlark-killed-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::unique_ptr<ScratchDatabase> db;
    std::vector<std::string> args;
    std::string dir;
};

TEST_P(KilledServerTest, EveryAnsweredWriteIsThereAfterAKill9) {
    std::string ann, bob;
    int64_t lastAnswered = 0;
    {
        ServerProcess first(args, dir);
        ASSERT_TRUE(first.start()) << first.log();
        Player a = registerPlayer(first.port(), "Ann");
        Player b = registerPlayer(first.port(), "Bob");
        ann = a->playerId;
        bob = b->playerId;
        std::string room = seatPlayers({a.get(), b.get()}, 2, 1000);
        startGame({a.get(), b.get()}, room);  // one game played each
        // Score reports sent back to back: each answer promises its write.
        for (int i = 1; i <= 40; ++i)
            a->sendHeaded(17, "{\"playerid\":\"" + ann + "\",\"roomid\":\"\",\"score\":" + std::to_string(i * 100) + "}");
        for (int i = 1; i <= 40; ++i) {
            auto ok = a->waitFor('1', 17);
            ASSERT_TRUE(ok) << i;
            ASSERT_EQ(ok->result, 0);
            lastAnswered = i * 100;
        }
        first.kill9();
    }
    ServerProcess second(args, dir);
    ASSERT_TRUE(second.start()) << second.log();
    Message back = loginWithoutScore(second.port(), ann);
    EXPECT_EQ(back.result, 0);
    EXPECT_EQ(back.num("playerscore"), lastAnswered);
    EXPECT_EQ(back.num("playergameplayed"), 1);
    EXPECT_EQ(loginWithoutScore(second.port(), bob).num("playergameplayed"), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, KilledServerTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

// ---- registration in Redis ---------------------------------------------------

class RegistrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        url = testRedisUrl(redisDatabaseOfThisTest()).value_or("");
        GRIDLARK_NEED_SERVICE(!url.empty(), "Redis");
        redis = std::make_unique<RedisProbe>(url);
        ASSERT_TRUE(redis->ok());
    }
    std::string field(const std::string& address, const std::string& name) {
        auto h = redis->hash(instanceKey(address));
        return h.count(name) ? h[name] : "<none>";
    }
    std::string url;
    std::unique_ptr<RedisProbe> redis;
};

TEST_F(RegistrationTest, AnInstanceReportsItsLoadAndFillingPoolsAndLeavesOnAStop) {
    ServerProcess server(instanceArgs(url, "127.0.0.5"));
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(waitUntil([&] { return field("127.0.0.5", "sessions") == "0"; })) << server.log();
    EXPECT_EQ(redis->members(kInstanceSetKey), std::vector<std::string>{"127.0.0.5"});

    Player ann = registerPlayerOn("127.0.0.5", server.port(), "Ann");
    ASSERT_TRUE(waitUntil([&] { return field("127.0.0.5", "sessions") == "1"; }));
    seatPlayers({ann.get()}, 2, 3);  // a room with a free seat at the 10000-chip table
    ASSERT_TRUE(waitUntil([&] { return field("127.0.0.5", "pools") == "10000x2"; })) << field("127.0.0.5", "pools");
    EXPECT_EQ(field("127.0.0.5", "rooms"), "1");
    Player bob = registerPlayerOn("127.0.0.5", server.port(), "Bob");
    bob->sendHeaded(4, "{\"minuser\":2,\"maxuser\":2,\"goldenroom\":3}");
    ASSERT_TRUE(bob->waitFor('1', 4));
    EXPECT_TRUE(waitUntil([&] { return field("127.0.0.5", "pools").empty(); })) << "a full room is not filling";

    EXPECT_EQ(server.stop(), 0);
    EXPECT_TRUE(redis->hash(instanceKey("127.0.0.5")).empty());
    EXPECT_TRUE(redis->members(kInstanceSetKey).empty());
}

TEST_F(RegistrationTest, ADeadInstancesEntryExpiresAfterThreeHeartbeats) {
    ServerProcess server(instanceArgs(url, "127.0.0.6"));
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(waitUntil([&] { return !redis->hash(instanceKey("127.0.0.6")).empty(); }));
    server.kill9();
    auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] { return redis->hash(instanceKey("127.0.0.6")).empty(); }, std::chrono::seconds(5)));
    EXPECT_GE(std::chrono::steady_clock::now() - killed, std::chrono::milliseconds(100))
        << "gone before one heartbeat: not an expiry";
}

TEST_F(RegistrationTest, AnInstancesWebSocketPortReachesTheLookUpsAnswer) {
    std::vector<std::string> args = instanceArgs(url, "127.0.0.7");
    args.insert(args.end(), {"--ws-port", "0"});
    ServerProcess server(args);
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_GT(server.wsPort(), 0);
    const std::string wsPort = std::to_string(server.wsPort());
    ASSERT_TRUE(waitUntil([&] { return field("127.0.0.7", "wsport") == wsPort; })) << field("127.0.0.7", "wsport");
    auto lookup = lookupProcess(url);
    ASSERT_TRUE(lookup->start()) << lookup->log();
    HttpAnswer a;
    ASSERT_TRUE(waitUntil([&] {
        a = httpGet(lookupUrl(*lookup, "?geo=1000x2"));
        return a.status == 200;
    })) << a.body;
    EXPECT_EQ(a.body, "{\"address\":\"127.0.0.7\",\"port\":" + std::to_string(server.port()) + ",\"wsport\":" + wsPort + "}");
}

// A Redis of the test's own that wants a password (the shared one must stay open to the others).
class PasswordRedis {
public:
    explicit PasswordRedis(const std::string& password) {
        // A port the system calls free just now: taken by a listener, then let go for Redis.
        const commontest::Listening free = commontest::listenOnLoopback(1);
        port_ = free.port;
        ::close(free.fd);
        commontest::ChildOptions quiet;
        quiet.logFile = "/dev/null";
        redis_ = std::make_unique<commontest::ChildProcess>(
            "redis-server",
            std::vector<std::string>{"--port", std::to_string(port_), "--bind", "127.0.0.1", "--requirepass", password,
                                     "--save", "", "--appendonly", "no"},
            quiet);
        ready_ = redis_->started() && waitUntil([&] {
            if (redis_->waitForExit(std::chrono::milliseconds(0))) return true;  // not installed: no use waiting
            const int c = commontest::connectToLoopback(port_);
            if (c >= 0) ::close(c);
            return c >= 0;
        }) && redis_->pid() > 0;
    }
    bool ready() const { return ready_; }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

private:
    int port_ = 0;
    std::unique_ptr<commontest::ChildProcess> redis_;  // killed with the object
    bool ready_ = false;
};

// With a password on Redis the server said "registered" every second while nothing was stored.
TEST(RedisPasswordTest, AFailedWriteIsReportedNeverTakenForARegistration) {
    PasswordRedis redis("redis-pass");
    if (!redis.ready()) GTEST_SKIP() << "no redis-server to start";
    ServerProcess without(instanceArgs(redis.url(), "127.0.0.8"));
    ASSERT_TRUE(without.start()) << without.log();
    ASSERT_TRUE(waitUntil([&] { return without.log().find("was not written to Redis") != std::string::npos; }))
        << without.log();

    ServerProcess with(instanceArgs(redis.url(), "127.0.0.9"), "", {"GRIDLARK_REDIS_PASSWORD=redis-pass"});
    ASSERT_TRUE(with.start()) << with.log();
    auto lookupOwner = lookupProcess(redis.url(), {"GRIDLARK_REDIS_PASSWORD=redis-pass"});
    ServerProcess& lookup = *lookupOwner;
    ASSERT_TRUE(lookup.start()) << lookup.log();
    ASSERT_TRUE(waitUntil([&] { return addressIn(httpGet(lookupUrl(lookup, "?api=k")).body) == "127.0.0.9"; }))
        << with.log() << lookup.log();
    without.stop();
    const std::string log = without.log();
    EXPECT_EQ(log.find("registered as"), std::string::npos) << log;
    EXPECT_LT(std::count(log.begin(), log.end(), '\n'), 20) << "the failure is said once, not every heartbeat\n" << log;
    for (const ServerProcess* p : {&without, &with, &lookup})
        EXPECT_EQ(p->log().find("redis-pass"), std::string::npos) << "the password is in a log";
}

// ---- the look-up -------------------------------------------------------------

class LookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        url = testRedisUrl(redisDatabaseOfThisTest()).value_or("");
        GRIDLARK_NEED_SERVICE(!url.empty(), "Redis");
        redis = std::make_unique<RedisProbe>(url);
        ASSERT_TRUE(redis->ok());
    }
    // As an instance writes it: the record expires (an entry that never does counts for nothing).
    void addInstance(const std::string& address, int sessions, const std::string& pools) {
        redis->command({"HSET", instanceKey(address), "address", address, "sessions", std::to_string(sessions),
                        "rooms", "1", "pools", pools});
        redis->command({"PEXPIRE", instanceKey(address), "600000"});
        redis->command({"SADD", kInstanceSetKey, address});
    }
    std::string url;
    std::unique_ptr<RedisProbe> redis;
};

TEST_F(LookupTest, WithAKeyOnlyThatKeyIsAnsweredAndPlayersGoWhereTheirPoolIsFilling) {
    char tmpl[] = "/tmp/gridlark-lookup-key-XXXXXX";
    std::string keyDir = mkdtemp(tmpl);
    std::ofstream(keyDir + "/key") << "open-sesame\n";
    auto lookupOwner = lookupProcess(url, {}, {"--api-key-file", keyDir + "/key"});
    ServerProcess& lookup = *lookupOwner;
    ASSERT_TRUE(lookup.start()) << lookup.log();
    EXPECT_EQ(httpGet(lookupUrl(lookup, "?api=open-sesame")).status, 503) << "no instance yet";

    addInstance("127.0.0.2", 10, "1000x2");
    addInstance("127.0.0.3", 3, "");
    addInstance("127.0.0.4", 5, "1000x2,10000x4");
    redis->command({"SADD", kInstanceSetKey, "127.0.0.9"});  // its record expired: a dead instance
    ASSERT_TRUE(lookupReadSince(lookup, std::chrono::steady_clock::now()));
    struct Case {
        const char* id;
        const char* query;
        long status;
        const char* address;
    } cases[] = {
        {"wrong key", "?api=guess&geo=1000x2", 403, ""},
        {"no key", "?geo=1000x2", 403, ""},
        {"key as a prefix", "?api=open-sesam", 403, ""},
        {"no pool: least loaded", "?api=open-sesame", 200, "127.0.0.3"},
        {"filling pool: least loaded of those", "?api=open-sesame&geo=1000x2", 200, "127.0.0.4"},
        {"the only filling one", "?api=open-sesame&geo=10000x4", 200, "127.0.0.4"},
        {"pool filling nowhere", "?api=open-sesame&geo=2000x2", 200, "127.0.0.3"},
        {"not a pool", "?api=open-sesame&geo=..%2F1000x2", 200, "127.0.0.3"},
        {"percent-encoded key", "?api=open%2Dsesame", 200, "127.0.0.3"},
    };
    for (const Case& c : cases) {
        HttpAnswer a = httpGet(lookupUrl(lookup, c.query));
        EXPECT_EQ(a.status, c.status) << c.id << ": " << a.body;
        if (c.status == 200) {
            EXPECT_EQ(addressIn(a.body), c.address) << c.id << ": " << a.body;
        }
    }
    auto members = redis->members(kInstanceSetKey);
    EXPECT_EQ(std::count(members.begin(), members.end(), "127.0.0.9"), 0) << "the expired entry stayed listed";

    for (const char* a : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) redis->command({"DEL", instanceKey(a)});
    ASSERT_TRUE(lookupReadSince(lookup, std::chrono::steady_clock::now()));
    EXPECT_EQ(httpGet(lookupUrl(lookup, "?api=open-sesame")).status, 503) << "every instance expired";
    EXPECT_EQ(lookup.log().find("open-sesame"), std::string::npos) << "the key is in the log";
    EXPECT_EQ(lookup.log().find("every key is accepted"), std::string::npos);
    std::filesystem::remove_all(keyDir);
}

// A roll-over: the new key is added beside the old, every device moves to it, the old one is
// dropped; each step is a SIGHUP, and the look-up never stops answering.
TEST_F(LookupTest, KeysRollOverOnASighupWithoutARestart) {
    char tmpl[] = "/tmp/gridlark-lookup-keys-XXXXXX";
    std::string keyDir = mkdtemp(tmpl);
    const std::string keyFile = keyDir + "/keys";
    std::ofstream(keyFile) << "old-key-4f1\n";
    auto lookupOwner = lookupProcess(url, {}, {"--api-key-file", keyFile, "--admin", "127.0.0.1:0"});
    ServerProcess& lookup = *lookupOwner;
    ASSERT_TRUE(lookup.start()) << lookup.log();
    auto added = std::chrono::steady_clock::now();
    addInstance("127.0.0.2", 0, "");
    ASSERT_TRUE(lookupReadSince(lookup, added));
    auto status = [&](const char* key) { return httpGet(lookupUrl(lookup, std::string("?api=") + key)).status; };
    int reloads = 0;
    auto reload = [&](const std::string& text) {
        std::ofstream(keyFile, std::ios::trunc) << text;
        ASSERT_EQ(kill(lookup.pid(), SIGHUP), 0);
        ++reloads;
        ASSERT_TRUE(waitUntil([&] {
            std::string log = lookup.log();
            size_t seen = 0;
            for (size_t at = log.find("SIGHUP:"); at != std::string::npos; at = log.find("SIGHUP:", at + 1)) ++seen;
            return seen >= static_cast<size_t>(reloads);
        })) << lookup.log();
    };
    struct Step {
        const char* file;
        long oldKey;
        long newKey;
    };
    const Step steps[] = {
        {"old-key-4f1\nnew-key-9c2\n", 200, 200},  // both while devices move over
        {"new-key-9c2\r\n\n", 403, 200},          // the old one dropped
        {"", 403, 200},                              // a file caught empty keeps the keys in use
    };
    EXPECT_EQ(status("old-key-4f1"), 200);
    EXPECT_EQ(status("new-key-9c2"), 403);
    for (const Step& s : steps) {
        reload(s.file);
        EXPECT_EQ(status("old-key-4f1"), s.oldKey) << s.file;
        EXPECT_EQ(status("new-key-9c2"), s.newKey) << s.file;
    }
    EXPECT_NE(lookup.log().find("the keys in use are kept"), std::string::npos) << lookup.log();
    for (const char* key : {"old-key-4f1", "new-key-9c2"})
        EXPECT_EQ(lookup.log().find(key), std::string::npos) << "a key is in the log";

    const std::string admin = "http://127.0.0.1:" + std::to_string(adminPortIn(lookup.log()));
    HttpAnswer metrics = httpGet(admin + "/metrics");
    ASSERT_EQ(metrics.status, 200);
    EXPECT_EQ(metricValue(metrics.body, "gridlark_lookup_answers_total{code=\"200\"}"), 5.0) << metrics.body;
    EXPECT_EQ(metricValue(metrics.body, "gridlark_lookup_answers_total{code=\"403\"}"), 3.0) << metrics.body;
    EXPECT_EQ(metricValue(metrics.body, "gridlark_lookup_instances"), 1.0) << metrics.body;
    EXPECT_EQ(httpGet(admin + "/readyz").status, 200);
    EXPECT_EQ(lookup.stop(), 0) << "SIGHUP never stops the look-up";
    std::filesystem::remove_all(keyDir);
}

// The cluster secret rolls over as the look-up's keys do: the look-up takes the new secret beside
// the old (one a line), the instance switches to it, then the old one goes, each step a SIGHUP.
// The instance stays in the directory throughout; one still signing with the dropped secret
// leaves it.
TEST_F(LookupTest, TheClusterSecretRollsOverWithoutTheInstanceLeavingTheDirectory) {
    char tmpl[] = "/tmp/gridlark-secret-roll-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string lookupSecrets = dir + "/lookup", switching = dir + "/switching", late = dir + "/late";
    for (const std::string& f : {lookupSecrets, switching, late}) std::ofstream(f) << "old-secret\n";
    auto instanceWith = [&](const char* address, const std::string& file) {
        auto a = instanceArgs(url, address);
        a.insert(a.end(), {"--cluster-secret-file", file});
        return std::make_unique<ServerProcess>(a);
    };
    auto moving = instanceWith("127.0.0.7", switching);
    auto staying = instanceWith("127.0.0.8", late);
    ASSERT_TRUE(moving->start()) << moving->log();
    ASSERT_TRUE(staying->start()) << staying->log();
    auto lookupOwner = lookupProcess(url, {}, {"--cluster-secret-file", lookupSecrets, "--admin", "127.0.0.1:0"});
    ServerProcess& lookup = *lookupOwner;
    ASSERT_TRUE(lookup.start()) << lookup.log();
    const std::string admin = "http://127.0.0.1:" + std::to_string(adminPortIn(lookup.log()));
    // How many instances the look-up counts, once its copy of the directory is newer than `since`.
    auto counted = [&](std::chrono::steady_clock::time_point since) {
        if (!lookupReadSince(lookup, since) || httpGet(lookupUrl(lookup, "?api=k&geo=1000x2")).status != 200) return -1.0;
        return metricValue(httpGet(admin + "/metrics").body, "gridlark_lookup_instances").value_or(-1);
    };
    auto said = [](ServerProcess& p, const std::string& line, size_t times) {
        return waitUntil([&] {
            const std::string log = p.log();
            size_t n = 0;
            for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
            return n >= times;
        });
    };
    ASSERT_TRUE(waitUntil([&] { return counted(std::chrono::steady_clock::now()) == 2; })) << lookup.log();

    std::ofstream(lookupSecrets, std::ios::trunc) << "old-secret\nnew-secret\n";
    ASSERT_EQ(kill(lookup.pid(), SIGHUP), 0);
    ASSERT_TRUE(said(lookup, "the cluster secret file was read again (2 secrets)", 1)) << lookup.log();
    std::ofstream(switching, std::ios::trunc) << "new-secret\n";
    const std::string before = redis->hash(instanceKey("127.0.0.7"))["signature"];
    ASSERT_EQ(kill(moving->pid(), SIGHUP), 0);
    ASSERT_TRUE(said(*moving, "the cluster secret file was read again", 1)) << moving->log();
    // Signed anew: the signature changes with every heartbeat's expiry, so wait for the new secret's.
    ASSERT_TRUE(waitUntil([&] {
        auto h = redis->hash(instanceKey("127.0.0.7"));
        gridlark::server::InstanceRecord r;
        r.address = h["address"];
        r.port = std::atoi(h["port"].c_str());
        r.sessions = std::atoll(h["sessions"].c_str());
        r.rooms = std::atoll(h["rooms"].c_str());
        r.wsPort = std::atoi(h["wsport"].c_str());
        r.expiresUnixMs = std::atoll(h["expires"].c_str());
        return h["signature"] == gridlark::server::recordSignature("new-secret", r);
    }));
    EXPECT_EQ(counted(std::chrono::steady_clock::now()), 2) << "the switched instance is still counted";

    std::ofstream(lookupSecrets, std::ios::trunc) << "new-secret\n";
    ASSERT_EQ(kill(lookup.pid(), SIGHUP), 0);
    ASSERT_TRUE(said(lookup, "the cluster secret file was read again (1 secrets)", 1)) << lookup.log();
    EXPECT_EQ(counted(std::chrono::steady_clock::now()), 1) << "the one left on the old secret is dropped";
    EXPECT_EQ(addressIn(httpGet(lookupUrl(lookup, "?api=k&geo=1000x2")).body), "127.0.0.7");
    for (ServerProcess* p : {&lookup, moving.get()})
        for (const char* secret : {"old-secret", "new-secret"})
            EXPECT_EQ(p->log().find(secret), std::string::npos) << "a secret is in the log";
    std::filesystem::remove_all(dir);
}

// Anybody who reaches Redis could write there: one forged entry (no expiry) got 50 of 50
// look-ups, and 100,000 junk members stalled the look-up and wrote a line each. With a cluster
// secret only the instances' own signed entries count, each bad entry is said once, and a read
// takes a bounded number of members.
TEST_F(LookupTest, ForgedEntriesAndJunkMembersSendNobodyAnywhere) {
    char tmpl[] = "/tmp/gridlark-cluster-secret-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/secret") << "cluster-secret\n";
    ServerProcess instance([&] {
        auto a = instanceArgs(url, "127.0.0.7");
        a.insert(a.end(), {"--cluster-secret-file", dir + "/secret"});
        return a;
    }());
    ASSERT_TRUE(instance.start()) << instance.log();
    Player busy = registerPlayerOn("127.0.0.7", instance.port(), "Busy");  // a load the forgeries undercut
    auto lookupOwner = lookupProcess(url, {"GRIDLARK_CLUSTER_SECRET=cluster-secret"});
    ServerProcess& lookup = *lookupOwner;
    ASSERT_TRUE(lookup.start()) << lookup.log();

    // Never expires; expires but unsigned; signed with another secret.
    redis->command({"HSET", instanceKey("127.0.0.66"), "address", "127.0.0.66", "sessions", "0", "rooms", "0", "pools", ""});
    addInstance("127.0.0.67", 0, "");
    gridlark::server::InstanceRecord forged;
    forged.address = "127.0.0.68";
    forged.expiresUnixMs = gridlark::server::unixMillisNow() + 60000;
    forged.signature = gridlark::server::recordSignature("guessed", forged);
    redis->command({"HSET", instanceKey("127.0.0.68"), "address", "127.0.0.68", "sessions", "0", "rooms", "0", "pools", "",
                    "expires", std::to_string(forged.expiresUnixMs), "signature", forged.signature});
    redis->command({"PEXPIRE", instanceKey("127.0.0.68"), "60000"});
    std::vector<std::string> junk{"SADD", kInstanceSetKey};
    for (int i = 0; i < 100000; ++i) junk.push_back("junk-" + std::to_string(i));
    redis->command(junk);
    for (const char* a : {"127.0.0.66", "127.0.0.67", "127.0.0.68"}) redis->command({"SADD", kInstanceSetKey, a});

    // Junk members are dropped a bounded number at a time; the real instance is read again.
    ASSERT_TRUE(waitUntil([&] { return redis->members(kInstanceSetKey).size() <= 4; }, std::chrono::seconds(30)));
    ASSERT_TRUE(lookupReadSince(lookup, std::chrono::steady_clock::now()));
    int toTheInstance = 0;
    for (int i = 0; i < 50; ++i) {
        HttpAnswer a = httpGet(lookupUrl(lookup, "?api=k&geo=1000x2"));
        if (a.status == 200 && addressIn(a.body) == "127.0.0.7") ++toTheInstance;
    }
    EXPECT_EQ(toTheInstance, 50) << lookup.log();
    const std::string log = lookup.log();
    for (const char* a : {"127.0.0.66", "127.0.0.67", "127.0.0.68"}) {
        const std::string line = std::string("instance entry ") + a + " ignored";
        size_t first = log.find(line);
        EXPECT_NE(first, std::string::npos) << a << "\n" << log;
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << a << " is said once";
    }
    EXPECT_LT(std::count(log.begin(), log.end(), '\n'), 200) << log.substr(0, 4000);
    std::filesystem::remove_all(dir);
}

// 4,200 connections from one address, each sending a byte now and then (every byte restarted
// the 10 s timeout), left no honest look-up answered. One address holds only so many, and a
// connection has a deadline for its whole request.
TEST_F(LookupTest, OneAddressTricklingBytesCannotHoldTheLookUp) {
    auto lookupOwner = lookupProcess(url, {}, {"--max-per-address", "8", "--request-deadline", "1"});
    ServerProcess& lookup = *lookupOwner;
    ASSERT_TRUE(lookup.start()) << lookup.log();
    addInstance("127.0.0.2", 0, "");
    ASSERT_TRUE(lookupReadSince(lookup, std::chrono::steady_clock::now()));

    std::vector<int> slow;
    for (int i = 0; i < 20; ++i) {
        const int fd = commontest::connectToLoopback(lookup.port());
        ASSERT_GE(fd, 0);
        const std::string start = "GET /?api=k HTTP/1.1\r\nHost: x\r\nX-Slow: ";
        send(fd, start.data(), start.size(), MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    // A byte each, now and then, until the look-up has closed them all.
    auto open = [&] {
        int n = 0;
        for (int fd : slow) {
            char c;
            bool gone = recv(fd, &c, 1, MSG_DONTWAIT) == 0 || send(fd, "x", 1, MSG_NOSIGNAL) < 0;
            n += gone ? 0 : 1;
        }
        return n;
    };
    HttpAnswer honest = httpRequest(lookupUrl(lookup, "?api=k"), "GET", "127.0.0.3");  // another address
    EXPECT_EQ(honest.status, 200) << "an honest look-up from another address is answered";
    EXPECT_LE(open(), 8) << "one address holds at most its share";
    EXPECT_TRUE(waitUntil([&] { return open() == 0; }, std::chrono::seconds(5)))
        << "trickling bytes does not hold a connection past its deadline";
    for (int fd : slow) ::close(fd);
}

TEST_F(LookupTest, WithoutAKeyEveryKeyPassesAndTheServiceSaysSoOnce) {
    auto lookupOwner = lookupProcess(url);
    ServerProcess& lookup = *lookupOwner;
    ASSERT_TRUE(lookup.start()) << lookup.log();
    addInstance("127.0.0.2", 0, "");
    ASSERT_TRUE(lookupReadSince(lookup, std::chrono::steady_clock::now()));
    for (const char* q : {"?api=anything", "?api=", "?geo=1000x2", ""}) {
        HttpAnswer a = httpGet(lookupUrl(lookup, q));
        EXPECT_EQ(a.status, 200) << q;
        EXPECT_EQ(addressIn(a.body), "127.0.0.2") << q;
    }
    std::string log = lookup.log();
    size_t first = log.find("every key is accepted");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("every key is accepted", first + 1), std::string::npos);
}

TEST_F(LookupTest, TheKeyMayComeFromTheEnvironmentButNeverFromTheCommandLine) {
    auto lookupOwner = lookupProcess(url, {"GRIDLARK_LOOKUP_API_KEY=from-env"});
    ServerProcess& lookup = *lookupOwner;
    ASSERT_TRUE(lookup.start()) << lookup.log();
    addInstance("127.0.0.2", 0, "");
    ASSERT_TRUE(lookupReadSince(lookup, std::chrono::steady_clock::now()));
    EXPECT_EQ(httpGet(lookupUrl(lookup, "?api=from-env")).status, 200);
    EXPECT_EQ(httpGet(lookupUrl(lookup, "?api=other")).status, 403);
    auto onLine = lookupProcess(url, {}, {"--api-key", "secret"});
    EXPECT_FALSE(onLine->start()) << "a key option on the command line was taken";
}

TEST_F(LookupTest, PlayersOfOnePoolAskingTogetherAreSentToOneInstanceOtherPoolsSpread) {
    auto lookupOwner = lookupProcess(url);
    ServerProcess& lookup = *lookupOwner;
    ASSERT_TRUE(lookup.start()) << lookup.log();
    // Records that never change: every request comes before a heartbeat could show a filling room.
    for (const char* a : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) addInstance(a, 0, "");
    ASSERT_TRUE(lookupReadSince(lookup, std::chrono::steady_clock::now()));
    std::string first = addressIn(httpGet(lookupUrl(lookup, "?geo=2000x2")).body);
    ASSERT_FALSE(first.empty());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(addressIn(httpGet(lookupUrl(lookup, "?geo=2000x2")).body), first) << i;
    std::set<std::string> others;
    for (const char* q : {"?geo=1000x2", "?geo=500x2", "?geo=10000x4", "?geo=1000x4"})
        others.insert(addressIn(httpGet(lookupUrl(lookup, q)).body));
    EXPECT_EQ(others.size(), 2u) << "other pools no longer spread";
    EXPECT_EQ(others.count(first), 0u) << "other pools went to the instance that took four players";
}

TEST_F(LookupTest, AKeyFileThatGivesNoKeyStopsTheStart) {
    char tmpl[] = "/tmp/gridlark-lookup-key-XXXXXX";
    std::string keyDir = mkdtemp(tmpl);
    std::ofstream(keyDir + "/empty") << "\n";
    for (const std::string& file : {keyDir, keyDir + "/empty", keyDir + "/missing"}) {
        auto lookup = lookupProcess(url, {"GRIDLARK_LOOKUP_API_KEY=from-env"}, {"--api-key-file", file});
        EXPECT_FALSE(lookup->start()) << file << " gave a key: " << lookup->log();
        EXPECT_NE(lookup->log().find("API key file " + file), std::string::npos) << lookup->log();
    }
    std::filesystem::remove_all(keyDir);
}

// ---- three instances, one PostgreSQL, the look-up ---------------------------

class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        redisUrl = testRedisUrl(redisDatabaseOfThisTest()).value_or("");
        auto pg = testPostgresUrl();
        GRIDLARK_NEED_SERVICE(!redisUrl.empty() && pg, "PostgreSQL and Redis");
        redis = std::make_unique<RedisProbe>(redisUrl);
        db = std::make_unique<ScratchDatabase>(*pg);
        ASSERT_TRUE(db->ok());
        for (const char* address : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
            instances.push_back(std::make_unique<ServerProcess>(instanceArgs(redisUrl, address, db->url())));
            ASSERT_TRUE(instances.back()->start()) << instances.back()->log();
            addresses.push_back(address);
        }
        lookup = lookupProcess(redisUrl);
        ASSERT_TRUE(lookup->start());
        ASSERT_TRUE(waitUntil([&] { return redis->members(kInstanceSetKey).size() == 3; }));
        ASSERT_TRUE(lookupReadSince(*lookup, std::chrono::steady_clock::now()));
    }
    int portOf(const std::string& address) {
        for (size_t i = 0; i < addresses.size(); ++i)
            if (addresses[i] == address) return instances[i]->port();
        return 0;
    }
    std::string redisUrl;
    std::unique_ptr<RedisProbe> redis;
    std::unique_ptr<ScratchDatabase> db;
    std::vector<std::unique_ptr<ServerProcess>> instances;
    std::vector<std::string> addresses;
    std::unique_ptr<ServerProcess> lookup;
};

TEST_F(ClusterTest, ChipsWonOnOneInstanceAreThereOnAnother) {
    Player ann = registerPlayerOn("127.0.0.2", portOf("127.0.0.2"), "Ann");
    ann->sendHeaded(17, "{\"playerid\":\"" + ann->playerId + "\",\"roomid\":\"\",\"score\":12345}");
    auto ok = ann->waitFor('1', 17);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ok->result, 0);
    for (const char* other : {"127.0.0.3", "127.0.0.4"}) {
        Message back = loginWithoutScore(portOf(other), ann->playerId, other);
        EXPECT_EQ(back.result, 0) << other;
        EXPECT_EQ(back.num("playerscore"), 12345) << other;
    }
}

TEST_F(ClusterTest, PlayersWhoWantTheSameTableAreSentToTheSameInstanceAndMeet) {
    std::string first = addressIn(httpGet(lookupUrl(*lookup, "?api=&geo=1000x2")).body);
    ASSERT_FALSE(first.empty());
    Player ann = registerPlayerOn(first, portOf(first), "Ann");
    std::string room = seatPlayers({ann.get()}, 2, 0);  // table 0: 1000 chips
    // Ann's instance is now the busiest; the filling room still draws the next 1000x2 player.
    ASSERT_TRUE(waitUntil([&] { return redis->hash(instanceKey(first))["pools"] == "1000x2"; }));
    ASSERT_TRUE(lookupReadSince(*lookup, std::chrono::steady_clock::now()));
    EXPECT_EQ(addressIn(httpGet(lookupUrl(*lookup, "?api=&geo=1000x2")).body), first);
    std::string elsewhere = addressIn(httpGet(lookupUrl(*lookup, "?api=&geo=2000x2")).body);
    EXPECT_NE(elsewhere, first) << "another pool goes to a less loaded instance";

    Player bob = registerPlayerOn(first, portOf(first), "Bob");
    bob->sendHeaded(4, "{\"minuser\":2,\"maxuser\":2,\"goldenroom\":0}");
    auto joined = bob->waitFor('1', 4);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->result, 0);
    EXPECT_EQ(joined->str("roomid"), room);
}

TEST_F(ClusterTest, TwoPlayersAskingForOneTableAtOnceAreSentToOneInstanceAndMeet) {
    // Both ask before either has connected, so no heartbeat can show a filling room yet.
    std::string first = addressIn(httpGet(lookupUrl(*lookup, "?api=&geo=2000x2")).body);
    std::string second = addressIn(httpGet(lookupUrl(*lookup, "?api=&geo=2000x2")).body);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(second, first) << "split over two instances: each would wait alone";
    Player ann = registerPlayerOn(first, portOf(first), "Ann");
    Player bob = registerPlayerOn(second, portOf(second), "Bob");
    EXPECT_FALSE(seatPlayers({ann.get(), bob.get()}, 2, 1).empty());  // table 1: 2000 chips
}

// Behind a balancer two players who pick one table together may ask two look-ups: the
// memory of where the pool's last player went is in Redis, so they still meet. The second
// look-up has just spread another pool's players, so by its own counts it would choose
// another instance than the first. Each player connects where the answer says, port included.
TEST_F(ClusterTest, TwoLookUpsOnOneRedisSendPlayersWhoArriveTogetherToOneInstance) {
    auto other = lookupProcess(redisUrl);
    ASSERT_TRUE(other->start()) << other->log();
    for (int i = 0; i < 2; ++i) ASSERT_EQ(httpGet(lookupUrl(*other, "?api=&geo=10000x4")).status, 200);
    HttpAnswer first = httpGet(lookupUrl(*lookup, "?api=&geo=2000x2"));
    HttpAnswer second = httpGet(lookupUrl(*other, "?api=&geo=2000x2"));
    ASSERT_EQ(first.status, 200) << first.body;
    ASSERT_EQ(addressIn(second.body), addressIn(first.body)) << "split over two instances: each would wait alone";
    std::smatch port;
    ASSERT_TRUE(std::regex_search(first.body, port, std::regex("\"port\":([0-9]+)\\}$"))) << first.body;
    EXPECT_EQ(std::stoi(port[1].str()), portOf(addressIn(first.body))) << "the answer names the instance's port";
    EXPECT_EQ(second.body, first.body);
    Player ann = registerPlayerOn(addressIn(first.body), std::stoi(port[1].str()), "Ann");
    Player bob = registerPlayerOn(addressIn(second.body), std::stoi(port[1].str()), "Bob");
    EXPECT_FALSE(seatPlayers({ann.get(), bob.get()}, 2, 1).empty());  // table 1: 2000 chips
}

TEST_F(ClusterTest, AReturningPlayerIsAskedToTryAgainWhileTheDatabaseIsAwayNeverTakenAsUnknown) {
    Player ann = registerPlayerOn("127.0.0.2", portOf("127.0.0.2"), "Ann");
    Message stored = loginWithoutScore(portOf("127.0.0.3"), ann->playerId, "127.0.0.3");
    ASSERT_EQ(stored.result, 0);
    // As a restart of PostgreSQL: every instance's connections end, and for a while none is let in.
    ASSERT_TRUE(db->letConnectionsIn(false));
    ASSERT_TRUE(db->endConnections());
    Message refused = loginWithoutScore(portOf("127.0.0.4"), ann->playerId, "127.0.0.4");
    EXPECT_EQ(refused.result, 4) << refused.json;
    EXPECT_NE(refused.json.find("try again"), std::string::npos) << refused.json;
    ASSERT_TRUE(db->letConnectionsIn(true));
    Message back = loginWithoutScore(portOf("127.0.0.4"), ann->playerId, "127.0.0.4");
    EXPECT_EQ(back.result, 0) << back.json << "\n" << instances[2]->log();
    EXPECT_EQ(back.num("playerscore"), stored.num("playerscore"));
}

TEST_F(ClusterTest, TheLookUpNeverSendsAnyoneToAnInstanceWhoseHeartbeatExpired) {
    instances[0]->kill9();
    ASSERT_TRUE(waitUntil([&] { return redis->hash(instanceKey("127.0.0.2")).empty(); }, std::chrono::seconds(5)));
    // The dead one was the least loaded (and first by address) of three idle instances.
    for (const char* geo : {"", "1000x2", "2000x4", "10000x2"}) {
        std::string a = addressIn(httpGet(lookupUrl(*lookup, std::string("?api=&geo=") + geo)).body);
        EXPECT_TRUE(a == "127.0.0.3" || a == "127.0.0.4") << geo << " -> " << a;
    }
}

// kill -9 of an instance in the middle of a game: once its heartbeat in the shared database has
// stopped long enough, another instance sweeps the game, and each payer's next login, on any
// instance, carries its fee back, once.
TEST_F(ClusterTest, EachPayerOfAGameOnAKilledInstanceGetsItsFeeBackOnceFromAnother) {
    Player ann = registerPlayerOn("127.0.0.2", portOf("127.0.0.2"), "Ann");
    Player bob = registerPlayerOn("127.0.0.2", portOf("127.0.0.2"), "Bob");
    Player cid = registerPlayerOn("127.0.0.3", portOf("127.0.0.3"), "Cid");  // never in the game
    std::vector<RawClient*> both{ann.get(), bob.get()};
    std::string room = seatPlayers(both, 2, 3);  // table 3: 10000 chips
    startGame(both, room);
    ann->sendHeaded(7, "{}");  // the start's commit is in once anything after it is answered
    ASSERT_TRUE(ann->waitFor('1', 7));
    const std::string annId = ann->playerId, bobId = bob->playerId, cidId = cid->playerId;
    instances[0]->kill9();
    ann.reset();
    bob.reset();
    cid.reset();
    auto swept = [&] {
        for (size_t i = 1; i < instances.size(); ++i)
            if (instances[i]->log().find("instances that stopped without ending them go back") != std::string::npos) return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(swept, std::chrono::seconds(30))) << instances[1]->log();
    Message a = loginWithoutScore(portOf("127.0.0.3"), annId, "127.0.0.3");
    Message b = loginWithoutScore(portOf("127.0.0.4"), bobId, "127.0.0.4");
    Message c = loginWithoutScore(portOf("127.0.0.4"), cidId, "127.0.0.4");
    EXPECT_EQ(a.num("playerrefund", 0), 10000) << a.json;
    EXPECT_EQ(b.num("playerrefund", 0), 10000) << b.json;
    EXPECT_EQ(c.num("playerrefund", 0), 0) << "refunded a game it never played";
    Message again = loginWithoutScore(portOf("127.0.0.4"), annId, "127.0.0.4");
    EXPECT_EQ(again.result, 0);
    EXPECT_EQ(again.num("playerrefund", 0), 0) << "the fee came back twice";
}
