// A game that cannot finish gives its entry fees back: the start's commit records who paid;
// a game cancelled at the drain's deadline, or found unsettled when the server starts again
// after a kill -9, returns each payer's fee with its next login, once. A game that ended, even
// by a walk-over after a player left, returns nothing.
#include "room_helpers.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

using namespace servertest;

namespace {

int64_t refundOf(const Player& p) { return p->loginAnswer ? p->loginAnswer->num("playerrefund", 0) : -1; }

enum class End { Kill9, DrainDeadline, Finished, WalkOver };

struct Case {
    const char* name;
    End end;
    int64_t refund;  // each payer's, at the first login after the restart
};

}  // namespace

class RefundTest : public ::testing::TestWithParam<Case> {};

TEST_P(RefundTest, EachPayerOfAGameThatCouldNotFinishGetsItsFeeBackOnce) {
    const Case c = GetParam();
    char tmpl[] = "/tmp/gridlark-refund-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::string annId, bobId, carlId;
    {
        ServerProcess server{{"--turn-time", "20", "--drain-timeout", "0"}, dir};
        ASSERT_TRUE(server.start()) << server.log();
        Player ann = registerPlayer(server.port(), "Ann");
        Player bob = registerPlayer(server.port(), "Bob");
        Player carl = registerPlayer(server.port(), "Carl");  // never in the game
        annId = ann->playerId, bobId = bob->playerId, carlId = carl->playerId;
        std::vector<RawClient*> both{ann.get(), bob.get()};
        std::string roomId = seatPlayers(both, 2, 3);  // table 3: 10000 chips
        startGame(both, roomId);
        switch (c.end) {
        case End::Kill9:
            ann->sendHeaded(7, "{}");  // the start's commit is in once anything after it is answered
            ASSERT_TRUE(ann->waitFor('1', 7));
            server.kill9();
            break;
        case End::DrainDeadline: {
            server.terminate();
            auto status = server.exited(10000);
            ASSERT_TRUE(status && WIFEXITED(*status)) << server.log();
            break;
        }
        case End::Finished:
            ASSERT_GE(playToTheEnd(both, roomId), 0);
            server.kill9();
            break;
        case End::WalkOver:
            bob->sendHeaded(13, "{\"roomid\":\"" + roomId + "\",\"playerid\":\"" + bob->playerId + "\"}");
            ASSERT_TRUE(ann->waitFor('2', 2));
            server.kill9();
            break;
        }
    }
    ServerProcess again{{"--turn-time", "20"}, dir};
    ASSERT_TRUE(again.start()) << again.log();
    Player ann = loginAgain(again.port(), annId);
    Player bob = loginAgain(again.port(), bobId);
    Player carl = loginAgain(again.port(), carlId);
    EXPECT_EQ(refundOf(ann), c.refund) << c.name << "\n" << again.log();
    EXPECT_EQ(refundOf(bob), c.refund) << c.name;
    EXPECT_EQ(refundOf(carl), 0) << c.name << ": refunded a game it never played";
    ann.reset();
    Player annAgain = loginAgain(again.port(), annId);
    EXPECT_EQ(refundOf(annAgain), 0) << c.name << ": the fee came back twice";
    again.stop();
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Ends, RefundTest,
                         ::testing::Values(Case{"kill9", End::Kill9, 10000}, Case{"drain_deadline", End::DrainDeadline, 10000},
                                           Case{"finished", End::Finished, 0}, Case{"walk_over", End::WalkOver, 0}),
                         [](const auto& info) { return std::string(info.param.name); });
