// The server core's timers stay as many as the rooms and sessions that own them, however
// often a client re-arms them (moves, games, rooms nobody joins, dropped sessions).
#include "server/account_writer.h"
#include "server/log.h"
#include "server/server_core.h"
#include "server/sqlite_account_store.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace gridlark::server;

namespace {

// Keeps just the latest message, whichever connection it was for, so a test must read it before
// the next call into the core overwrites it.
class LastMessage : public Transport {
public:
    void send(ConnId, const std::string& bytes) override { last = bytes; }
    void close(ConnId) override {}
    std::string last;
};

Frame headed(int code, int session, const std::string& body) { return Frame{FrameKind::Headed, code, session, body}; }

// Reads string values only and returns an empty string for a missing key. For roomid the value
// starts 6 + 4 = 10 characters after the key's opening quote and runs to the next quote.
std::string field(const std::string& json, const std::string& key) {
    size_t at = json.find("\"" + key + "\":\"");
    if (at == std::string::npos) return "";
    at += key.size() + 4;
    return json.substr(at, json.find('"', at) - at);
}

// The token comes from n, so connections registered with different numbers present themselves as
// different devices.
std::string login(int n, int recovery = 0) {
    return "{\"userName\":\"p\",\"isRegistration\":1,\"playerdevicetoken\":\"t" + std::to_string(n) +
           "\",\"playerrecoverytime\":" + std::to_string(recovery) + "}";
}

class TimerBoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/gridlark-timers-XXXXXX";
        dir = mkdtemp(tmpl);
        setLogQuiet(true);
        store = std::make_unique<AccountWriter>(std::make_unique<SqliteAccountStore>(dir));
        CoreConfig config;
        config.othersBudget.bytesPerSecond = 0;  // hundreds of games at one instant
        core = std::make_unique<ServerCore>(config, *store, transport);
    }
    void TearDown() override {
        core.reset();
        store.reset();
        setLogQuiet(false);
        std::filesystem::remove_all(dir);
    }
    // Logs in connection `conn` as a new player; its session id.
    int registerOn(ConnId conn, int recovery = 0) {
        core->onFrame(conn, Frame{FrameKind::Login, -1, 0, login(static_cast<int>(conn), recovery)}, now);
        awaitLoginAnswer();
        ids[conn] = field(transport.last, "playerid");
        return std::atoi(transport.last.c_str() + transport.last.find("\"playersessionid\":") + 18);
    }
    // What the loop does for a login: hand the job over, wait for the writer, pass the answer on.
    void awaitLoginAnswer() {
        transport.last.clear();
        core->commitWrites();
        for (int waits = 0; waits < 100 && transport.last.empty(); ++waits) {
            pollfd p{store->notifyFd(), POLLIN, 0};
            poll(&p, 1, 100);
            store->ackNotify();
            core->onStoreAnswers(now);
        }
    }
    // Bounded by the owners: every room has a turn clock and an expiry, a session its recovery.
    void expectBounded(const char* after) {
        EXPECT_LE(core->timerCount(), 2 * (2 * core->roomCount() + core->sessionCount()) + 64) << after;
    }

    // Players on connections 1 and 2 seated in one two-seat room; its id.
    std::string seatBoth(int s1, int s2) {
        core->onFrame(1, headed(6, s1, "{\"roomowner\":\"r\",\"maxuser\":2,\"goldenroom\":1}"), now);
        std::string room = field(transport.last, "roomid");
        core->onFrame(1, headed(2, s1, "{\"roomid\":\"" + room + "\",\"goldenroom\":1}"), now);
        core->onFrame(1, headed(5, s1, "{\"roomid\":\"" + room + "\",\"playerid\":\"" + ids[1] + "\"}"), now);
        core->onFrame(2, headed(4, s2, "{\"minuser\":1,\"maxuser\":2,\"goldenroom\":1}"), now);
        core->onFrame(2, headed(5, s2, "{\"roomid\":\"" + room + "\",\"playerid\":\"" + ids[2] + "\"}"), now);
        return room;
    }

    std::string dir;
    LastMessage transport;
    std::unique_ptr<AccountWriter> store;
    std::unique_ptr<ServerCore> core;
    // Handed to the core with each frame and disconnect and never moved on, so by this time no
    // timer falls due, and old ones cannot vanish by expiring.
    TimePoint now = Clock::now();
    std::string ids[4];
};

TEST_F(TimerBoundTest, GamesAfterGamesKeepOneTurnClockPerRoom) {
    int s1 = registerOn(1), s2 = registerOn(2);
    std::string room = seatBoth(s1, s2);
    std::vector<std::string> lines;
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c < 7; ++c) lines.push_back("H-" + std::to_string(r) + "-" + std::to_string(c));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c <= 7; ++c) lines.push_back("V-" + std::to_string(r) + "-" + std::to_string(c));
    const int sessions[] = {s1, s2};
    for (int game = 0; game < 200; ++game) {
        core->onFrame(1, headed(9, s1, "{\"roomid\":\"" + room + "\"}"), now);
        int seat = 0;
        for (const std::string& line : lines) {
            std::string body = "{\"moveData\":\"" + line + "\",\"roomid\":\"" + room +
                               "\",\"currentturnplayerid\":\"" + ids[seat + 1] + "\"}";
            core->onFrame(static_cast<ConnId>(seat + 1), headed(8, sessions[seat], body), now);
            seat = std::atoi(transport.last.c_str() + transport.last.find("\"nextturnindex\":") + 16);
        }
        ASSERT_NE(transport.last.find("-1111-"), std::string::npos) << "game " << game << " ended";
        expectBounded("a game");
    }
}

// A move restarts the turn clock without a timer entry of its own: the turn runs out at the
// deadline of the last move, whether that comes before or after the first turn's.
TEST_F(TimerBoundTest, ATurnRunsOutAtTheDeadlineItsLastMoveSet) {
    using std::chrono::milliseconds;
    struct Case {
        int moveAtMs;     // after the game's start: its first turn runs out at 15 s
        int runsOutAtMs;  // the move's own deadline, 11 s after it
        std::vector<int> quietAtMs;  // the clock looks then and finds the turn still running
    };
    for (const Case& c : {Case{1000, 12000, {11900}}, Case{8000, 19000, {15100, 18900}},
                          Case{14900, 25900, {15100, 25800}}}) {
        TearDown();  // a fresh core for each case
        SetUp();
        int s1 = registerOn(1), s2 = registerOn(2);
        std::string room = seatBoth(s1, s2);
        const TimePoint start = now;
        core->onFrame(1, headed(9, s1, "{\"roomid\":\"" + room + "\"}"), start);
        core->onFrame(1, headed(8, s1, "{\"moveData\":\"H-0-0\",\"roomid\":\"" + room +
                                           "\",\"currentturnplayerid\":\"" + ids[1] + "\"}"),
                      start + milliseconds(c.moveAtMs));
        ASSERT_NE(transport.last.find("\"movedata\":\"H-0-0\""), std::string::npos) << transport.last;
        for (int at : c.quietAtMs) {
            transport.last.clear();
            core->onTimers(start + milliseconds(at));
            EXPECT_EQ(transport.last, "") << "move at " << c.moveAtMs << ", clock at " << at;
        }
        core->onTimers(start + milliseconds(c.runsOutAtMs + 100));
        EXPECT_NE(transport.last.find("\"movedata\":\"\",\"nextturn\":\"" + ids[1] + "\""), std::string::npos)
            << "move at " << c.moveAtMs << ": " << transport.last;
    }
}

TEST_F(TimerBoundTest, RoomsNobodyJoinsAndDroppedSessionsLeaveNoTimersBehind) {
    int s1 = registerOn(1);
    // With one room and one session the bound is 70, so a single timer left by each of the 5000
    // rooms would show.
    for (int i = 0; i < 5000; ++i)  // each creation closes the creator's previous empty room
        core->onFrame(1, headed(6, s1, "{\"roomowner\":\"r\",\"maxuser\":2,\"goldenroom\":1}"), now);
    EXPECT_EQ(core->roomCount(), 1u);
    expectBounded("rooms nobody joined");

    registerOn(2, 600);
    for (int i = 0; i < 5000; ++i) {  // drop and recover, each drop arming a recovery expiry
        // Each round drops the connection that the round before logged in on: round 0 logs in on
        // 11 and round 1 drops 11, then uses 12. Connection 2 carries the first session, so its
        // drop matters in round 0.
        core->onDisconnect(static_cast<ConnId>(10 + i), now);
        core->onDisconnect(2, now);
        // Logs in with the id and token that connection 2 registered, so each round returns to the
        // same player; the check below confirms the id.
        core->onFrame(static_cast<ConnId>(10 + i + 1), Frame{FrameKind::Login, -1, 0,
                      "{\"userName\":\"p\",\"isRegistration\":0,\"playerid\":\"" + ids[2] +
                      "\",\"playerdevicetoken\":\"t2\",\"playerrecoverytime\":600}"}, now);
        ASSERT_EQ(field(transport.last, "playerid"), ids[2]);
    }
    expectBounded("dropped sessions");
}

// Connection ids carry the slot the loop keeps them in; a later connection of the same slot has
// another id, and neither may act as the other's session.
TEST_F(TimerBoundTest, AnIdOfTheSlotsEarlierConnectionActsForNobody) {
    const ConnId first = makeConnId(1, 5), second = makeConnId(2, 5);
    auto loginOn = [&](ConnId conn, int n) {
        core->onFrame(conn, Frame{FrameKind::Login, -1, 0, login(n)}, now);
        awaitLoginAnswer();
        return std::atoi(transport.last.c_str() + transport.last.find("\"playersessionid\":") + 18);
    };
    const std::string topTen = "{}";
    int firstSession = loginOn(first, 1);
    core->onDisconnect(first, now);
    core->onFrame(second, headed(7, firstSession, topTen), now);
    EXPECT_NE(transport.last.find("not logged in"), std::string::npos) << transport.last;

    int secondSession = loginOn(second, 2);
    ASSERT_NE(secondSession, 0) << transport.last;
    transport.last.clear();
    core->onFrame(first, headed(7, secondSession, topTen), now);
    EXPECT_NE(transport.last.find("not logged in"), std::string::npos) << transport.last;
    core->onDisconnect(first, now);  // a late close of the earlier one leaves the later one be
    transport.last.clear();
    core->onFrame(second, headed(7, secondSession, topTen), now);
    EXPECT_EQ(transport.last.find("not logged in"), std::string::npos) << transport.last;
}

}  // namespace
