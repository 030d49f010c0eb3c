// The turn clock, recovery of dropped sessions, accounts across restarts,
// signed logins, and clients that misbehave.
#include "room_helpers.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>
#include <thread>

using namespace servertest;

namespace {

// Two players seated in a running game.
struct RunningGame {
    std::vector<Player> ps;
    std::string roomId;
    // Registration order fixes the seats the tests rely on: Ann is seat 0 and Bob seat 1. With the
    // default of 0 recovery seconds, a dropped connection gives up its seat.
    RunningGame(int port, int recoverySeconds = 0) {
        ps.push_back(registerPlayer(port, "Ann", recoverySeconds));
        ps.push_back(registerPlayer(port, "Bob", recoverySeconds));
        roomId = seatPlayers(raw(ps), 2);
        startGame(raw(ps), roomId);
    }
    // The mover waits for the move too, so it must come back to its sender as well as reach the
    // other player. ASSERT_TRUE returns from this helper only, so a failure here does not stop the
    // calling test.
    void expectMoveSeenByAll(int seat, const std::string& line) {
        ps[seat]->sendHeaded(8, moveJson(roomId, line, ps[seat]->playerId));
        for (auto& p : ps) {
            auto m = p->waitFor('2', 8);
            ASSERT_TRUE(m) << line;
            EXPECT_EQ(m->str("movedata"), line);
        }
    }
};

}  // namespace

class TurnClockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.log(); }
    // Half a second per turn lets the clock run out well inside the 3 s that the test waits for
    // it.
    ServerProcess server{{"--turn-time", "0.5"}};
};

// Missed turns reported by the devices themselves; the clock is long enough never to fire.
class MissedTurnTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.log(); }
    ServerProcess server{{"--turn-time", "20"}};
};

TEST_F(TurnClockTest, TurnsRunOutAndTwoMissedTurnsRemoveThePlayer) {
    RunningGame g(server.port());
    Player& ann = g.ps[0];
    Player& bob = g.ps[1];
    // Ann's turn runs out: the server passes it with empty move data.
    for (auto* p : {ann.get(), bob.get()}) {
        auto m = p->waitFor('2', 8, 3000);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->str("movedata"), "");
        // The server passed the turn, yet the message names Ann as its sender, just as if her own
        // device had sent the empty move.
        EXPECT_EQ(m->str("sender"), ann->playerId);
        EXPECT_EQ(m->num("nextturnindex"), 1);
    }
    g.expectMoveSeenByAll(1, "H-0-0");
    // Bob moving reset nothing for Ann; her second missed turn (sent by her own device) removes her.
    ann->sendHeaded(8, moveJson(g.roomId, "", ann->playerId));
    for (auto* p : {ann.get(), bob.get()}) {
        auto left = p->waitFor('2', 2, 2000);
        ASSERT_TRUE(left) << "removal is announced to everyone, the removed player too";
        EXPECT_EQ(left->str("leftuserplayerid"), ann->playerId);
        // The two figures differ on purpose of this check: activeplayercount is expected to be 2
        // while the players array holds one entry.
        EXPECT_EQ(left->num("activeplayercount"), 2);
        EXPECT_EQ(cJSON_GetArraySize(left->item("players")), 1);
    }
    // The game ended with one seat left; Bob's moves are refused, no clock keeps ticking.
    bob->sendHeaded(8, moveJson(g.roomId, "H-1-1", bob->playerId));
    auto refused = bob->waitFor('1', 8);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->result, 2);
    // 800 ms is longer than the 0.5 s turn, so a clock still running would pass a turn within this
    // wait and fail the check.
    EXPECT_TRUE(bob->quietFor('2', 8, 800));
}

// Ann misses, plays a line, then misses again, with Bob acting in between. That is two misses in
// all but one since her line, so she must stay. Without the reset her second miss would remove
// her, as in the turn clock test.
TEST_F(MissedTurnTest, PlayingALineResetsTheMissedTurnCount) {
    RunningGame g(server.port());
    g.ps[0]->sendHeaded(8, moveJson(g.roomId, "", g.ps[0]->playerId));  // Ann misses once
    for (auto& p : g.ps) ASSERT_TRUE(p->waitFor('2', 8));
    g.expectMoveSeenByAll(1, "H-0-0");
    g.expectMoveSeenByAll(0, "H-0-1");  // a line: her count starts again
    // Bob's miss only hands the turn back to Ann. It is his first, so it does not remove him
    // either.
    g.ps[1]->sendHeaded(8, moveJson(g.roomId, "", g.ps[1]->playerId));
    for (auto& p : g.ps) ASSERT_TRUE(p->waitFor('2', 8));
    g.ps[0]->sendHeaded(8, moveJson(g.roomId, "", g.ps[0]->playerId));
    for (auto& p : g.ps) {
        auto m = p->waitFor('2', 8);
        ASSERT_TRUE(m) << "one missed turn after a line does not remove";
        EXPECT_EQ(m->num("nextturnindex"), 1);
    }
    EXPECT_TRUE(g.ps[1]->quietFor('2', 2, 50));
}

// The idle marker cannot cut a turn short: the server's own clock passes a stalled turn.
TEST_F(MissedTurnTest, IdleMarkerIsRefusedWhileTheTurnClockRuns) {
    struct Case {
        const char* sender;
        int seat;
    };
    // Each sender gets a game of its own, so nothing counted in the first case can carry over into
    // the second.
    for (Case c : {Case{"a room-mate", 1}, Case{"the seat's own device", 0}}) {
        RunningGame g(server.port());
        for (int attempt = 0; attempt < 2; ++attempt) {  // twice would remove the seat
            // Ann's id is passed in both cases and it is her turn in both. Only the connection
            // that sends the marker differs.
            g.ps[c.seat]->sendHeaded(8, moveJson(g.roomId, "H-100-100", g.ps[0]->playerId));
            auto refused = g.ps[c.seat]->waitFor('1', 8);
            ASSERT_TRUE(refused) << c.sender;
            EXPECT_EQ(refused->result, 2) << c.sender;
        }
        for (auto& p : g.ps) {
            EXPECT_TRUE(p->quietFor('2', 8, 50)) << c.sender << ": no turn was passed";
            EXPECT_TRUE(p->quietFor('2', 2, 0)) << c.sender << ": nobody was removed";
        }
        g.expectMoveSeenByAll(0, "H-0-0");  // still the first seat's turn
    }
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.log(); }
    // No request rate limit here: the client that never reads must fill its output queue.
    ServerProcess server{{"--turn-time", "20", "--idle-timeout", "0.3", "--request-rate", "0"}};
};

TEST_F(SessionTest, DroppedPlayerResumesWithinTheAllowance) {
    RunningGame g(server.port(), 30);
    // Saved now because g.ps[0] is closed and then replaced by a new client, and the login needs
    // the old id.
    std::string annId = g.ps[0]->playerId;
    int annSession = g.ps[0]->session;
    g.ps[0]->close();
    EXPECT_TRUE(g.ps[1]->quietFor('2', 2, 200)) << "the seat is kept while recovery is possible";
    g.ps[0] = loginAgain(server.port(), annId, 30);
    // The same session number shows that the old session was taken up again and not a new one
    // opened.
    EXPECT_EQ(g.ps[0]->session, annSession);
    // The request goes out under code 10, but the room's state is awaited under code 5.
    g.ps[0]->sendHeaded(10, roomJson(g.roomId));
    auto live = g.ps[0]->waitFor('2', 5);
    ASSERT_TRUE(live);
    EXPECT_TRUE(live->boolean("isactive"));
    g.expectMoveSeenByAll(0, "V-0-0");
}

// Bob's connection is the one left to report the freed seat. The waits follow the allowance: 1 s
// when there is none, 3 s when one second must first run out.
TEST_F(SessionTest, DropWithoutAllowanceOrPastItFreesTheSeat) {
    struct Case { const char* id; int recovery; int waitMs; };
    const Case cases[] = {{"no allowance", 0, 1000}, {"allowance of 1 s runs out", 1, 3000}};
    for (const auto& c : cases) {
        RunningGame g(server.port(), c.recovery);
        std::string annId = g.ps[0]->playerId;
        g.ps[0]->close();
        auto left = g.ps[1]->waitFor('2', 2, c.waitMs);
        ASSERT_TRUE(left) << c.id;
        EXPECT_EQ(left->str("leftuserplayerid"), annId) << c.id;
    }
}

TEST_F(SessionTest, MisbehavingClientsAreDroppedWhileOthersPlayOn) {
    RunningGame g(server.port());
    struct Case { const char* id; std::string bytes; };
    const Case cases[] = {
        {"garbage", "GET / HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"half a frame, then silence", "08000000000001{\"moveData\":\"H-"},
        {"silence", ""},
        {"unbalanced JSON", "0000{\"a\":]"},
        {"a refused login, then silence", "0000{\"isRegistration\":0,\"playerid\":\"nobody\"}"},
    };
    for (const auto& c : cases) {
        RawClient bad(server.port());
        bad.sendRaw(c.bytes);
        EXPECT_TRUE(bad.closedByServer(3000)) << c.id;
    }
    g.expectMoveSeenByAll(0, "H-0-0");

    // An endless message: 10 MB without an end.
    {
        RawClient big(server.port());
        big.sendRaw("0000{\"userName\":\"");
        std::string chunk(64 * 1024, 'a');
        for (int i = 0; i < 160 && big.connected(); ++i) big.sendRaw(chunk);
        EXPECT_TRUE(big.closedByServer(3000));
    }
    g.expectMoveSeenByAll(1, "H-1-0");

    // A client that asks and asks but never reads.
    {
        Player greedy = registerPlayer(server.port(), "Greedy");
        std::string roomId = seatPlayers({greedy.get()}, 2, 7);
        std::string burst = roomRequestBurst(*greedy, roomId, 200);
        for (int i = 0; i < 100; ++i) greedy->sendRaw(burst);
        EXPECT_TRUE(greedy->closedByServer(5000));
    }
    g.expectMoveSeenByAll(0, "H-2-0");
}

TEST(AccountStoreTest, AccountsAndScoresSurviveAKilledServer) {
    char tmpl[] = "/tmp/gridlark-accounts-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string id;
    {
        // Because the folder is passed in, ServerProcess does not own it and leaves it in place.
        // The second server can then open the same accounts, and the test removes the folder
        // itself.
        ServerProcess first({}, dir);
        ASSERT_TRUE(first.start());
        Player a = registerPlayer(first.port(), "Keeper", 0, 777);
        id = a->playerId;
        a->sendHeaded(17, "{\"playerid\":\"" + id + "\",\"roomid\":\"\",\"score\":12345}");
        auto ok = a->waitFor('1', 17);
        ASSERT_TRUE(ok);
        EXPECT_EQ(ok->result, 0);
        a->sendHeaded(17, "{\"playerid\":\"someone-else\",\"roomid\":\"\",\"score\":1}");
        auto other = a->waitFor('1', 17);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->result, 2) << "only one's own score may be set";
        // SIGKILL leaves no chance to save on the way out, so a score that was answered with 0
        // must already be stored outside the process.
        first.kill9();
    }
    ServerProcess second({}, dir);
    ASSERT_TRUE(second.start());
    // A login without a score of its own shows what the server kept.
    RawClient back(second.port());
    // Cuts the score and the comma after it out of the JSON. If it stayed, the login would set the
    // score, as TheLoginsScoreIsTheWallet shows, and the check below would prove nothing about the
    // stored one.
    back.sendLogin(std::regex_replace(loginJson("again", false, id), std::regex("\"playerscore\":[0-9]+,?"), ""));
    auto answer = back.waitFor('1', 0);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, 0);
    EXPECT_EQ(answer->num("playerscore"), 12345);
    EXPECT_EQ(answer->str("playerid"), id);

    RawClient stranger(second.port());
    // An id that was never registered must be refused with result 1, not turned into a new
    // account.
    stranger.sendLogin(loginJson("Nobody", false, "ffffffffffffffffffffffff"));
    auto refused = stranger.waitFor('1', 0);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->result, 1);
    second.stop();
    std::filesystem::remove_all(dir);
}

TEST(SignedLoginTest, WithASecretKeyOnlyValidSignaturesLogIn) {
    ServerProcess server({}, "", {"GRIDLARK_SERVER_SECRET=sesame"});
    ASSERT_TRUE(server.start());
    EXPECT_EQ(server.log().find("unchecked"), std::string::npos);
    EXPECT_EQ(server.log().find("sesame"), std::string::npos) << "the key is never logged";
    auto login = [&](const std::string& key, const std::string& stamp = "") {
        RawClient c(server.port());
        c.sendLogin(signedLoginJson("Ann", key, stamp));
        auto a = c.waitFor('1', 0);
        return a ? a->result : -1;
    };
    EXPECT_EQ(login("sesame"), 0);
    EXPECT_EQ(login("wrong"), 3);
    EXPECT_EQ(login("sesame", "2017-03-03T9:5:0.000Z"), 3);
}

TEST(ServerProgramTest, StopsCleanlyOnSigtermAndExplainsItsOptions) {
    ServerProcess server;
    ASSERT_TRUE(server.start());
    Player a = registerPlayer(server.port(), "Ann");
    int status = server.stop();
    ASSERT_TRUE(WIFEXITED(status)) << "killed instead of stopping";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(server.log().find("stopping"), std::string::npos);

    std::string cmd = std::string(GRIDLARK_SERVER_BIN) + " --help";
    FILE* help = popen(cmd.c_str(), "r");
    ASSERT_NE(help, nullptr);
    std::string text;  // all of it: a reader that stops early would end the program with SIGPIPE
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, help)) > 0;) text.append(buf, n);
    EXPECT_EQ(pclose(help), 0);
    for (const char* option : {"--port", "--bind", "--data-dir", "--secret-file", "--turn-time", "--max-per-address",
                               "--request-rate", "--throttle-timeout", "--keepalive-floor", "--keepalive-ceiling",
                               "--registrations-per-minute", "listening on"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
}

TEST(AccountStoreTest, TheLoginsScoreIsTheWallet) {
    // Chips won on the device between matches arrive with the next login and are kept.
    char tmpl[] = "/tmp/gridlark-accounts-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string id;
    {
        ServerProcess server({}, dir);
        ASSERT_TRUE(server.start());
        id = registerPlayer(server.port(), "Spinner", 0, 50000)->playerId;
        RawClient again(server.port());
        again.sendLogin(loginJson("Spinner", false, id, 0, 55500));
        auto answer = again.waitFor('1', 0);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->num("playerscore"), 55500);
        server.stop();
    }
    ServerProcess restarted({}, dir);
    ASSERT_TRUE(restarted.start());
    RawClient later(restarted.port());
    later.sendLogin(std::regex_replace(loginJson("Spinner", false, id), std::regex("\"playerscore\":[0-9]+,?"), ""));
    auto kept = later.waitFor('1', 0);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->num("playerscore"), 55500);
    later.close();
    // A device whose wallet line was lost sends a negative score: it gets the stored one back,
    // and the stored one stays.
    for (int attempt = 0; attempt < 2; ++attempt) {
        RawClient lost(restarted.port());
        lost.sendLogin(loginJson("Spinner", false, id, 0, -1));
        auto restored = lost.waitFor('1', 0);
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->num("playerscore"), 55500) << attempt;
    }
    restarted.stop();
    std::filesystem::remove_all(dir);
}
