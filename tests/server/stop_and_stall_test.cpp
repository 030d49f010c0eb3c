// The server stopped or stalled with games running: SIGTERM drains (no new games, the running
// ones finish, then it exits; past the deadline what runs is cancelled), SIGHUP never stops it,
// and after the process was stopped for longer than a turn the moves sent meanwhile count.
#include "room_helpers.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

using namespace servertest;

namespace {

// Draws the lines in order from `from` on; the last move notice.
std::string play(const std::vector<RawClient*>& ps, const std::string& roomId, size_t from, int& turn) {
    std::vector<std::string> all = commontest::boardLineNames();
    std::string last;
    for (size_t i = from; i < all.size(); ++i) {
        ps[turn]->sendHeaded(8, moveJson(roomId, all[i], ps[turn]->playerId));
        for (RawClient* p : ps) {
            auto note = p->waitFor('2', 8);
            if (!note) return "no notice for " + all[i];
            turn = static_cast<int>(note->num("nextturnindex"));
            last = note->str("movedata");
        }
    }
    return last;
}

struct Table {
    std::vector<Player> players;
    std::string roomId;
};

Table startedGame(int port, int table) {
    Table t;
    t.players.push_back(registerPlayer(port, "Ann"));
    t.players.push_back(registerPlayer(port, "Bob"));
    t.roomId = seatPlayers(raw(t.players), 2, table);
    startGame(raw(t.players), t.roomId);
    return t;
}

}  // namespace

TEST(DrainTest, SigtermLetsTheRunningGameFinishTakesNoNewGamesAndThenExits) {
    ServerProcess server{{"--turn-time", "20"}};
    ASSERT_TRUE(server.start()) << server.log();
    Table t = startedGame(server.port(), 1000);
    Table other;  // a room waiting for its game
    other.players.push_back(registerPlayer(server.port(), "Cid"));
    other.players.push_back(registerPlayer(server.port(), "Dan"));
    other.roomId = seatPlayers(raw(other.players), 2, 2000);

    server.terminate();
    ASSERT_TRUE(server.waitForLogText("draining"))  // the loop reads the signal in its own time
        << server.log();
    // No new game there, and no new room.
    other.players[0]->sendHeaded(9, roomJson(other.roomId));
    auto refused = other.players[0]->waitFor('1', 9);
    ASSERT_TRUE(refused) << server.log();
    EXPECT_EQ(refused->result, 4) << refused->json;
    other.players[1]->sendHeaded(6, "{\"roomowner\":\"r\",\"maxuser\":2,\"goldenroom\":10000}");
    EXPECT_TRUE(other.players[1]->quietFor('2', 1, 300)) << "a room was created while draining";
    EXPECT_FALSE(server.exited(0)) << "stopped with a game running";

    int turn = 0;
    std::string last = play(raw(t.players), t.roomId, 0, turn);
    EXPECT_NE(last.find("-1111-"), std::string::npos) << "the running game did not finish: " << last;
    auto status = server.exited(10000);
    ASSERT_TRUE(status) << "still running after its last game ended";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

TEST(DrainTest, PastTheDeadlineOrOnASecondSignalTheRunningGameIsCancelledAndTheServerExits) {
    struct Case {
        const char* name;
        const char* drainTimeout;
        bool secondSignal;
    } cases[] = {{"deadline", "1", false}, {"second SIGTERM", "600", true}};
    for (const Case& c : cases) {
        ServerProcess server{{"--turn-time", "20", "--drain-timeout", c.drainTimeout}};
        ASSERT_TRUE(server.start()) << server.log();
        Table t = startedGame(server.port(), 1000);
        server.terminate();
        if (c.secondSignal) {
            // The first must have been taken (a standard signal pending twice is one).
            ASSERT_TRUE(server.waitForLogText("draining")) << c.name;
            server.terminate();
        }
        auto status = server.exited(15000);
        ASSERT_TRUE(status) << c.name << ": still running";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << c.name;
        EXPECT_NE(server.log().find("game cancelled"), std::string::npos) << c.name << "\n" << server.log();
    }
}

TEST(DrainTest, SighupNeverStopsTheServer) {
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.log();
    Player ann = registerPlayer(server.port(), "Ann");
    kill(server.pid(), SIGHUP);
    ann->sendHeaded(7, "{}");
    ASSERT_TRUE(ann->waitFor('1', 7)) << server.log();
    EXPECT_FALSE(server.exited(0));
    EXPECT_NE(server.log().find("SIGHUP"), std::string::npos);
}

// The server stopped for longer than the turn (as a stall of its host would): the move the
// player on turn sent 1 s into it waited in the socket and counts; nobody is removed.
TEST(StallTest, AMoveSentInTimeWhileTheServerWasStoppedIsApplied) {
    ServerProcess server{{"--turn-time", "4"}};
    ASSERT_TRUE(server.start()) << server.log();
    std::vector<Table> tables;
    for (int i = 0; i < 3; ++i) tables.push_back(startedGame(server.port(), 1000 + i));
    std::vector<std::string> all = commontest::boardLineNames();
    for (Table& t : tables) {  // the first line, then the second seat's turn
        t.players[0]->sendHeaded(8, moveJson(t.roomId, all[0], t.players[0]->playerId));
        for (auto& p : t.players) ASSERT_TRUE(p->waitFor('2', 8));
    }
    ASSERT_EQ(kill(server.pid(), SIGSTOP), 0);
    for (Table& t : tables) t.players[1]->sendHeaded(8, moveJson(t.roomId, all[1], t.players[1]->playerId));
    std::this_thread::sleep_for(std::chrono::seconds(15));  // the stall itself: three times the turn
    ASSERT_EQ(kill(server.pid(), SIGCONT), 0);
    for (Table& t : tables) {
        for (auto& p : t.players) {
            auto note = p->waitFor('2', 8, 5000);
            ASSERT_TRUE(note) << server.log();
            EXPECT_EQ(note->str("movedata"), all[1]) << "the move that came in time was not applied first";
            EXPECT_EQ(note->str("sender"), t.players[1]->playerId);
        }
        EXPECT_TRUE(t.players[0]->quietFor('2', 2, 100)) << "a seat was removed for a turn it played";
    }
}
