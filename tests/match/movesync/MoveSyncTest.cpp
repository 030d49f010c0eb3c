// Moves from the server: other players' lines are applied, our own echo is not, markers draw
// nothing, the game-over marker settles the game, and the turn goes where the server says.
#include "harness/OnlineTable.h"

namespace matchtest {
namespace {

class MoveSync : public OnlineSceneTest {
protected:
    void SetUp() override {
        OnlineSceneTest::SetUp();
        open();
        startGame({seat(kMe, "Ana"), seat(kBen, "Ben")});
    }
};

TEST_F(MoveSync, EachMoveFormChangesTheBoardAsItShould) {
    struct Case {
        const char* id;
        const char* sender;
        const char* data;
        int next;
        bool h00, v14, h23;  // lines drawn afterwards
    } cases[] = {
        {"other's vertical", kBen, "V-1-4", 0, false, true, false},
        {"other's horizontal", kBen, "H-0-0", 1, true, false, false},
        {"own echo", kMe, "H-2-3", 1, false, false, false},
        {"empty", kBen, "", 0, false, false, false},
        {"idle marker", kBen, "H-100-100", 1, false, false, false},
        {"turn ran out", kBen, "H--1--1", 0, false, false, false},
        {"too few fields", kBen, "V-1", 0, false, false, false},
        {"not a number", kBen, "V-x-4", 0, false, false, false},
        {"off the board", kBen, "V-9-9", 0, false, false, false},
        {"far too long", kBen, "V-1-4-0000000000000000000000000000000000000000000000000000000000000000", 0, false,
         false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        scene->clearBoardState();
        scene->onMoveCompleted(move(k.sender, k.data, k.next));
        EXPECT_EQ(scene->hedge[0][0] > 0, k.h00);
        EXPECT_EQ(scene->vedge[1][4] > 0, k.v14);
        EXPECT_EQ(scene->hedge[2][3] > 0, k.h23);
        EXPECT_EQ(drawnLines(), int(k.h00) + int(k.v14) + int(k.h23));
        EXPECT_EQ(scene->turnIndex, k.next);
        EXPECT_FALSE(scene->movePending);
        EXPECT_TRUE(scene->gameRunning);
    }
}

TEST_F(MoveSync, TheTurnGoesToTheAnnouncedSeatAndShowsYourTurn) {
    scene->onMoveCompleted(move(kBen, "V-1-4", 0));
    EXPECT_EQ(scene->turnIndex, 0);
    EXPECT_TRUE(scene->yourTurnLabel->isVisible());
    scene->onMoveCompleted(move(kMe, "H-2-3", 1));
    EXPECT_EQ(scene->turnIndex, 1);
    EXPECT_FALSE(scene->yourTurnLabel->isVisible());
}

TEST_F(MoveSync, ANextTurnOutsideTheSeatsKeepsTheTurnWhereItWas) {
    scene->onMoveCompleted(move(kBen, "V-1-4", 1));
    scene->onMoveCompleted(move(kBen, "V-2-4", 7));
    EXPECT_EQ(scene->turnIndex, 1);
    scene->onMoveCompleted(move(kBen, "V-3-4", -1));
    EXPECT_EQ(scene->turnIndex, 1);
    EXPECT_EQ(scene->vedge[3][4], 1);
}

TEST_F(MoveSync, TheGameOverMarkerAppliesTheLineAndSettles) {
    const int chipsBefore = storage.get(SettingsKeys::availablechips);
    scene->onMoveCompleted(move(kBen, "H-0-0-1111-1-0", 0));
    EXPECT_EQ(scene->hedge[0][0], 1);
    EXPECT_EQ(scene->winnerIndex, 1);
    EXPECT_EQ(logged("winner"), 1);
    EXPECT_FALSE(scene->gameRunning);
    EXPECT_EQ(storage.get(SettingsKeys::availablechips), chipsBefore);  // Ben won, not us
    EXPECT_EQ(storage.get(SettingsKeys::playergamewin), 1);
}

TEST_F(MoveSync, OurWinAddsThePotAndAWin) {
    EXPECT_EQ(scene->pot, 2000);
    const int chipsBefore = storage.get(SettingsKeys::availablechips);
    scene->onMoveCompleted(move(kMe, "V-3-7-1111-0-15", 0));
    EXPECT_EQ(storage.get(SettingsKeys::availablechips), chipsBefore + 2000);
    EXPECT_EQ(storage.get(SettingsKeys::playergamewin), 2);
    seconds(5.5f);
    EXPECT_EQ(startRequests(), 1);  // the winner's device starts the next game
}

// A notice the server sent once is acted on once: the same line again moves no turn and a
// game-over that comes again pays nothing more. A line drawn here that the server never reported
// is no repeat: the seat that then draws it moves the turn on.
TEST_F(MoveSync, AMoveThatComesAgainChangesNothing) {
    scene->onMoveCompleted(move(kBen, "V-1-4", 0));
    scene->onMoveCompleted(move(kBen, "V-1-4", 1));
    EXPECT_EQ(scene->turnIndex, 0);

    scene->hedge[2][3] = 1;  // drawn here, refused by the server
    scene->onMoveCompleted(move(kBen, "H-2-3", 1));
    EXPECT_EQ(scene->turnIndex, 1);

    scene->onMoveCompleted(move(kMe, "V-3-7-1111-0-15", 0));
    const int chips = storage.get(SettingsKeys::availablechips);
    const int wins = storage.get(SettingsKeys::playergamewin);
    scene->onMoveCompleted(move(kMe, "V-3-7-1111-0-15", 0));
    EXPECT_EQ(storage.get(SettingsKeys::availablechips), chips);
    EXPECT_EQ(storage.get(SettingsKeys::playergamewin), wins);
}

TEST_F(MoveSync, AWinnerOutsideTheSeatsEndsTheGameWithoutPayingAnyone) {
    const int chipsBefore = storage.get(SettingsKeys::availablechips);
    scene->onMoveCompleted(move(kBen, "H-0-0-1111-5-0", 0));
    EXPECT_FALSE(scene->gameRunning);
    EXPECT_EQ(storage.get(SettingsKeys::availablechips), chipsBefore);
}

TEST_F(MoveSync, SendDataBuildsTheMoveText) {
    scene->sendData(2, 3, true, kMe);
    scene->sendData(1, 4, false, kMe);
    scene->sendData(-1, -1, true, kMe);
    EXPECT_EQ(moveRequests(), 3);
}

}  // namespace
}  // namespace matchtest
