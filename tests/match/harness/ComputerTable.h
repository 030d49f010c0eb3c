// The computer table as the menu opens it, on the shared match harness.
#pragma once

#include "harness/SceneHarness.h"
#include "match/OpenTable.h"

namespace matchtest {

class SceneTest : public MatchSceneTest {
protected:
    // The count-down appears 2 s after the set-up; the match starts on the tick after this.
    static constexpr float kSecondsBeforeStart = 5.8f;

    void SetUp() override {
        MatchSceneTest::SetUp();
        apply(kComputerTable);
    }

    // Opens the computer table as the menu would and lets the new scene take the screen.
    gameScene* openTable() {
        gridlark::openComputerTable();
        frame(0);
        return findScene();
    }

    engine::ui::Button* line(const std::string& name) const {
        return dynamic_cast<engine::ui::Button*>(scene->boardLayout->getChildByName(name));
    }
    // Opens the table and steps through the count-down to the first tick of the match.
    void startMatch() {
        scene = openTable();
        ASSERT_NE(scene, nullptr);
        seconds(kSecondsBeforeStart);
        ASSERT_FALSE(scene->gameRunning);
        ticks(1);
        ASSERT_TRUE(scene->gameRunning);
    }
    // Seeds the generator so that the computer's next delay is `delay` seconds.
    static void seedComputerDelay(int delay) {
        for (long seed = 1; seed < 100000; ++seed) {
            srand48(seed);
            long v = lrand48() % 9;
            if ((v == 0 ? 1 : v) == delay) {
                srand48(seed);
                return;
            }
        }
        FAIL() << "no seed gives a delay of " << delay;
    }
    // Steps until the local player is on move (the computer has played its turn).
    void waitForLocalTurn(int maxTicks = 200) {
        for (int i = 0; i < maxTicks && scene->gameRunning && scene->turnIndex != 1; ++i) ticks(1);
    }
};

// Every line drawn but the horizontal (lastRow, lastCol), the scores set as if the boxes were won.
inline void prepareLastLine(gameScene* scene, int score0, int score1, int lastRow, int lastCol) {
    for (int r = 0; r <= scene->rows; ++r)
        for (int c = 0; c < scene->cols; ++c) scene->hedge[r][c] = 1;
    for (int r = 0; r < scene->rows; ++r)
        for (int c = 0; c <= scene->cols; ++c) scene->vedge[r][c] = 1;
    for (int r = 0; r < scene->rows; ++r)
        for (int c = 0; c < scene->cols; ++c) scene->boxSides[r][c] = 4;
    scene->hedge[lastRow][lastCol] = 0;
    if (lastRow > 0) scene->boxSides[lastRow - 1][lastCol] = 3;
    if (lastRow < scene->rows) scene->boxSides[lastRow][lastCol] = 3;
    scene->scores[0] = score0;
    scene->scores[1] = score1;
}

}  // namespace matchtest
