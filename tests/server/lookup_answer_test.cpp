// The look-up's choice for players of one pool who arrive before any heartbeat shows their
// filling room: they must land on one instance and meet, while a burst of other pools still
// spreads over the instances.
#include "server/lookup/lookup_answer.h"

#include <gtest/gtest.h>

#include <map>

using gridlark::lookup::answerLookup;
using gridlark::lookup::chosenInstance;
using gridlark::lookup::Clock;
using gridlark::lookup::SentSinceHeartbeat;
using gridlark::server::InstanceRecord;
using namespace std::chrono_literals;

namespace {

const gridlark::lookup::ApiKeys kNoKey;

TEST(LookupAnswer, APoolFillingNowhereGoesWhereItsLastPlayerWent) {
    const std::vector<InstanceRecord> live = {
        {"10.0.0.2", 9, 2, {}}, {"10.0.0.3", 1, 0, {}}, {"10.0.0.4", 5, 1, {"1000x2"}}};
    struct Case {
        const char* id;
        const char* geo;
        std::optional<std::string> lastSent;
        const char* address;
    } cases[] = {
        {"no player of the pool sent lately: least loaded", "2000x2", std::nullopt, "10.0.0.3"},
        {"last player went to a busier one: follow it", "2000x2", "10.0.0.2", "10.0.0.2"},
        {"a published filling room wins", "1000x2", "10.0.0.2", "10.0.0.4"},
        {"the last one's instance is gone: least loaded", "2000x2", "10.0.0.9", "10.0.0.3"},
        {"no pool asked for: least loaded", "", "10.0.0.2", "10.0.0.3"},
        {"not a pool name: least loaded", "../2000x2", "10.0.0.2", "10.0.0.3"},
    };
    for (const Case& c : cases) {
        auto answer = answerLookup(kNoKey, nullptr, c.geo, live, c.lastSent);
        EXPECT_EQ(answer.status, 200) << c.id;
        EXPECT_EQ(chosenInstance(answer), c.address) << c.id;
    }
}

// Does for one request what the look-up's HTTP handler does.
class LookupBurst : public ::testing::Test {
protected:
    std::string ask(const std::string& pool) {
        std::vector<InstanceRecord> live = directory;
        sent.addTo(live, now);
        auto answer = answerLookup(kNoKey, nullptr, pool.c_str(), live, sent.lastSentFor(pool, now));
        std::string address = chosenInstance(answer);
        sent.count(address, pool, now);
        return address;
    }
    std::vector<InstanceRecord> directory = {
        {"10.0.0.2", 0, 0, {}}, {"10.0.0.3", 0, 0, {}}, {"10.0.0.4", 0, 0, {}}};
    SentSinceHeartbeat sent{2s};
    Clock::time_point now = Clock::now();
};

TEST_F(LookupBurst, PlayersOfOnePoolArrivingTogetherMeetOnOneInstance) {
    std::string first = ask("2000x2");
    // After the first request the chosen instance carries one player more than the idle ones, so
    // going by load alone would send the second elsewhere. Only the memory of the pool keeps them
    // together.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ask("2000x2"), first) << "request " << i + 2;
}

// A new pool name per request grew the memory and every answer's time while the cluster was
// quiet (no heartbeat ends a "recent" send then): the pools remembered are bounded, the
// oldest send forgotten first.
TEST_F(LookupBurst, ANewPoolNamePerRequestIsRememberedOnlyUpToABound) {
    ask("1000x2");
    for (int fee = 1; fee <= 10000; ++fee) {
        now += 1ms;
        ask(std::to_string(100000 + fee) + "x2");
    }
    EXPECT_EQ(sent.lastSentFor("1000x2", now), std::nullopt) << "the oldest is forgotten";
    EXPECT_TRUE(sent.lastSentFor("110000x2", now)) << "the latest is kept";
    size_t kept = 0;
    for (int fee = 1; fee <= 10000; ++fee) kept += sent.lastSentFor(std::to_string(100000 + fee) + "x2", now) ? 1 : 0;
    EXPECT_EQ(kept, SentSinceHeartbeat::kMostPools);
}

TEST_F(LookupBurst, DifferentPoolsStillSpreadOverTheInstances) {
    std::map<std::string, int> got;
    // Six pools over three idle instances: each first request raises the load of the instance it
    // went to, so the next pool goes to another, and each instance ends with two.
    for (const char* pool : {"1000x2", "2000x2", "500x2", "10000x2", "1000x4", "2000x4"}) ++got[ask(pool)];
    EXPECT_EQ(got, (std::map<std::string, int>{{"10.0.0.2", 2}, {"10.0.0.3", 2}, {"10.0.0.4", 2}}));
    // And each pool's next player joins the one before it.
    EXPECT_EQ(ask("1000x2"), ask("1000x2"));
}

TEST_F(LookupBurst, APoolIsRememberedUntilBothAHeartbeatAndTheWindowHavePassed) {
    // Plays a heartbeat by changing the record in the directory. The change reaches sent only
    // through addTo, on the next ask.
    auto heartbeat = [&](const std::string& address, int64_t sessions) {
        for (InstanceRecord& r : directory)
            if (r.address == address) r.sessions = sessions;
    };
    std::string first = ask("2000x2");
    heartbeat(first, 1);  // it counts the first player, who has not joined the pool yet
    EXPECT_EQ(ask("2000x2"), first) << "a heartbeat, but within the window";
    now += 5s;
    // The request just before sent a second player after that heartbeat, so none has counted this
    // player yet and the pool is still remembered although 5 s have passed.
    EXPECT_EQ(ask("2000x2"), first) << "past the window, but no heartbeat since the last player was sent";
    // Three players have been sent by now and this heartbeat shows them all. The 3 s then run from
    // the last request and exceed the 2 s window. With 3 sessions against 0 on the others, the
    // least loaded is a different instance.
    heartbeat(first, 3);
    now += 3s;
    EXPECT_NE(ask("2000x2"), first) << "both passed: the least loaded again";
}

TEST_F(LookupBurst, AnInstanceThatLeftTheDirectoryIsForgotten) {
    std::string first = ask("2000x2");
    std::erase_if(directory, [&](const InstanceRecord& r) { return r.address == first; });
    std::string next = ask("2000x2");
    EXPECT_NE(next, first);
    // The next instance now carries one player and the other remaining one none, so a repeat shows
    // that the pool's memory has moved to the new instance.
    EXPECT_EQ(ask("2000x2"), next);
}

TEST(LookupAnswer, TheAnswerNamesTheChosenInstancesWebSocketPortWhenItHasOne) {
    const std::vector<InstanceRecord> live = {{"10.0.0.2", 0, 0, {}, 3001}, {"10.0.0.3", 5, 0, {"1000x2"}, 0}};
    EXPECT_EQ(answerLookup(kNoKey, nullptr, "", live).body, "{\"address\":\"10.0.0.2\",\"wsport\":3001}");
    auto answer = answerLookup(kNoKey, nullptr, "1000x2", live);
    EXPECT_EQ(answer.body, "{\"address\":\"10.0.0.3\"}");
    EXPECT_EQ(chosenInstance(answer), "10.0.0.3");
}

TEST(LookupAnswer, TheAnswerNamesTheTlsPortAfterTheOthersAndWssWhenTheInstanceTakesTls) {
    InstanceRecord secure{"10.0.0.2", 0, 0, {}, 3001};
    secure.port = 3000;
    secure.tlsPort = 3443;
    InstanceRecord noWeb = secure;
    noWeb.address = "10.0.0.3";
    noWeb.wsPort = 0;
    EXPECT_EQ(answerLookup(kNoKey, nullptr, "", std::vector<InstanceRecord>{secure}).body,
              "{\"address\":\"10.0.0.2\",\"port\":3000,\"wsport\":3001,\"tlsport\":3443,\"wss\":true}");
    EXPECT_EQ(answerLookup(kNoKey, nullptr, "", std::vector<InstanceRecord>{noWeb}).body,
              "{\"address\":\"10.0.0.3\",\"port\":3000,\"tlsport\":3443}");
}

}  // namespace
