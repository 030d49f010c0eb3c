// The computer's reply waits 1 to 8 seconds of loop time, then plays one turn.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "match/gameScene.h"
#include "services/desktop/DesktopServices.h"

namespace matchtest {
namespace {

// A board has one more row of horizontal lines than of boxes, and one more column of vertical
// lines. With 4 rows and 7 columns that is 35 plus 32, so 67 lines at most.
int linesOn(const gameScene& scene) {
    int n = 0;
    for (int r = 0; r <= scene.rows; ++r)
        for (int c = 0; c < scene.cols; ++c) n += scene.hedge[r][c] > 0;
    for (int r = 0; r < scene.rows; ++r)
        for (int c = 0; c <= scene.cols; ++c) n += scene.vedge[r][c] > 0;
    return n;
}

class MoveSchedule : public ::testing::Test {
protected:
    void SetUp() override {
        services::useDesktopServices();  // the scene detaches from the adverts when it goes
        engine::Scene* root = engine::Scene::create();
        scene = new gameScene();
        scene->rows = 4;
        scene->cols = 7;
        scene->clearBoardState();
        scene->matchState.setSide(0);
        root->addChild(scene);
        engine::Director::getInstance()->runWithScene(root);
    }
    void TearDown() override {
        scene->release();
        engine::Director::destroyInstance();
    }
    gameScene* scene = nullptr;
};

TEST_F(MoveSchedule, DelayIsOneToEightSecondsOneTwiceAsLikely) {
    srand48(42);
    std::array<int, 10> seen{};
    for (int i = 0; i < 1800; ++i) {
        scene->makemovewrapper();
        // Drops the move just scheduled, so that 1800 pending replies do not pile up.
        scene->stopAllActions();
        ASSERT_GE(scene->moveDelay, 1);
        ASSERT_LE(scene->moveDelay, 8);
        ++seen[static_cast<size_t>(scene->moveDelay)];
    }
    // Nine equal shares of 1800 are 200 each, and a delay of 1 gets two of them. The bounds leave
    // 80 either way.
    for (int d = 2; d <= 8; ++d) {
        EXPECT_GT(seen[static_cast<size_t>(d)], 120) << "delay " << d;
        EXPECT_LT(seen[static_cast<size_t>(d)], 280) << "delay " << d;
    }
    EXPECT_GT(seen[1], 320);  // about 400 of 1800
    EXPECT_LT(seen[1], 480);
}

TEST_F(MoveSchedule, ComputerDrawsOnlyOnceItsDelayHasPassed) {
    srand48(3);
    scene->makemovewrapper();
    const int delay = scene->moveDelay;
    engine::Director* director = engine::Director::getInstance();
    // Stops one tick short: a delay of 3 gives 29 ticks, or 2.9 s. The three further ticks reach
    // 3.2 s, which leaves room for rounding.
    for (int tick = 0; tick < delay * 10 - 1; ++tick) director->mainLoop(0.1f);
    EXPECT_EQ(linesOn(*scene), 0) << "drawn before the " << delay << " s delay ended";
    for (int tick = 0; tick < 3; ++tick) director->mainLoop(0.1f);
    EXPECT_EQ(linesOn(*scene), 1);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace matchtest
