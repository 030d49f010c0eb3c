// The computer table at the Expert level: the search never holds up a frame, the computer moves
// when its search is done but no sooner than a second into its turn, leaving the match mid-search
// is safe, and the level shows under the computer's panel. Easy stays the default.
#include <algorithm>
#include <chrono>

#include "engine/Label.h"
#include "harness/ComputerTable.h"

namespace matchtest {

namespace {

class ExpertSeatTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        storage.set(SettingsKeys::computerlevel, "expert");
        savedBudget = gameScene::expertTurnBudget;
        gameScene::expertTurnBudget = std::chrono::milliseconds(30);
    }
    void TearDown() override {
        gameScene::expertTurnBudget = savedBudget;
        SceneTest::TearDown();
    }

    // The first free line in scan order, as a button.
    engine::ui::Button* freeLine() const {
        std::array<gridlark::board::Line, gridlark::board::kMaxLines> free;
        if (scene->boardState.freeLines(free) == 0) return nullptr;
        return line(gridlark::board::lineName(free[0]));
    }

    std::string levelShown() const {
        auto* label = dynamic_cast<engine::Label*>(scene->getChildByTag(gameScene::kTagComputerLevel));
        return label ? label->getString() : "";
    }

    std::chrono::milliseconds savedBudget{0};
};

TEST_F(ExpertSeatTest, MovesWhenItsSearchIsDoneButNoSoonerThanASecondIntoItsTurn) {
    startMatch();
    EXPECT_EQ(scene->computerLevel, ComputerLevel::Expert);
    EXPECT_EQ(scene->turnIndex, 0);
    scene->waitForExpertSearch();  // the search is over; its result comes with the next frame
    ticks(8);
    EXPECT_EQ(drawnLines(), 0) << "the computer moved before a second of its turn had passed";
    EXPECT_EQ(scene->turnIndex, 0);
    ticks(3);
    EXPECT_GT(drawnLines(), 0);
    EXPECT_EQ(scene->turnIndex, 1) << "the computer's turn is handed back once it has moved";
    EXPECT_EQ(scene->sideToMove, 1);
    EXPECT_GT(scene->turnTimeLeft(), 95) << "the player's clock restarted at the hand-back";
}

// The search runs beside the main loop, never inside a frame: with a budget far longer than the
// frames take, frame after frame goes by while the computer is still thinking. (A search on the
// main thread would be over, and its move made, by the end of the first frame.)
TEST_F(ExpertSeatTest, FramesGoOnWhileItsSearchRuns) {
    gameScene::expertTurnBudget = std::chrono::seconds(3);
    startMatch();
    ASSERT_EQ(scene->turnIndex, 0);
    ASSERT_TRUE(scene->expertResultPending());
    for (int i = 0; i < 20; ++i) {
        frame(kTick);
        ASSERT_TRUE(scene->expertResultPending()) << "frame " << i << " waited for the search";
        ASSERT_EQ(drawnLines(), 0);
    }
    // Leaving mid-search cancels it: the scene goes without waiting out the budget.
}

// Loop time may outpace the worker (a headless run without the wall clock): the Expert's turn
// does not run out while it searches, and it moves once the search is done.
TEST_F(ExpertSeatTest, ItsTurnDoesNotRunOutWhileItSearches) {
    gameScene::expertTurnBudget = std::chrono::milliseconds(200);
    startMatch();
    seconds(15);  // more than a whole turn of loop time, far less than 200 ms of real time
    if (drawnLines() == 0) {
        EXPECT_EQ(scene->turnIndex, 0) << "the computer's turn ran out while it searched";
        EXPECT_GE(scene->turnTimeLeft(), 0);
    }
    scene->waitForExpertSearch();
    ticks(2);
    EXPECT_GT(drawnLines(), 0);
    EXPECT_EQ(scene->turnIndex, 1);
}

TEST_F(ExpertSeatTest, LeavingTheMatchMidSearchStopsItSafely) {
    gameScene::expertTurnBudget = std::chrono::milliseconds(60000);
    startMatch();
    ASSERT_EQ(scene->turnIndex, 0);
    // The menu's scene takes the screen while the search runs; the match scene is released.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    frame(kTick);
    scene = nullptr;
    ticks(20);  // a result or a pause still queued reaches no one
    EXPECT_EQ(findScene(), nullptr);
}

TEST_F(ExpertSeatTest, TheLevelShowsUnderTheComputersPanel) {
    startMatch();
    EXPECT_EQ(levelShown(), "EXPERT");
}

TEST_F(SceneTest, EasyIsTheDefaultLevelAndKeepsItsPause) {
    startMatch();
    EXPECT_EQ(scene->computerLevel, ComputerLevel::Easy);
    EXPECT_GE(scene->moveDelay, 1);
    EXPECT_LE(scene->moveDelay, 8);
    auto* label = dynamic_cast<engine::Label*>(scene->getChildByTag(gameScene::kTagComputerLevel));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "EASY");
}

}  // namespace

}  // namespace matchtest
