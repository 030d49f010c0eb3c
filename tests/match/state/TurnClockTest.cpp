#include "match/TurnClock.h"

#include <gtest/gtest.h>

#include <vector>

using gridlark::match::TurnClock;

namespace {

// Steps the clock as a frame loop does and records the ticks left after every tick.
std::vector<float> run(TurnClock& clock, float frame, int frames) {
    std::vector<float> seen;
    for (int i = 0; i < frames; ++i) clock.advance(frame, [&](float left) { seen.push_back(left); });
    return seen;
}

}  // namespace

TEST(TurnClock, CountsOneTickPerTenthOfASecondWhateverTheFrameRate) {
    struct Case {
        const char* id;
        float frame;
        int frames;
        int ticks;
    };
    // Six 1/60 s steps sum to a hair under 0.1 s in floats: they still make a tick.
    const Case cases[] = {
        {"the scheduler's 0.1 s", 0.1f, 10, 10},
        {"60 frames a second", 1.0f / 60, 60, 10},
        {"30 frames a second", 1.0f / 30, 90, 30},
        {"a long frame catches up", 0.35f, 2, 7},
    };
    for (const auto& c : cases) {
        TurnClock clock;
        const std::vector<float> seen = run(clock, c.frame, c.frames);
        ASSERT_EQ(static_cast<int>(seen.size()), c.ticks) << c.id;
        EXPECT_EQ(clock.left(), TurnClock::kFullTurn - c.ticks) << c.id;
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 99 - static_cast<float>(i)) << c.id;
    }
}

TEST(TurnClock, PausedItCountsNothingAndKeepsNoTimeForLater) {
    TurnClock clock;
    clock.setPaused(true);
    EXPECT_TRUE(run(clock, 0.1f, 50).empty());
    EXPECT_EQ(clock.left(), 100);
    clock.setPaused(false);
    EXPECT_EQ(run(clock, 0.05f, 1).size(), 0u);
    EXPECT_EQ(run(clock, 0.05f, 1).size(), 1u);

    // A tick that pauses the clock stops the rest of a long frame being counted.
    int ticks = clock.advance(1.0f, [&](float left) {
        if (left == 97) clock.setPaused(true);
    });
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(clock.left(), 97);
}

TEST(TurnClock, TheTurnRunsOutOnceAtTheFirstTickBelowZero) {
    TurnClock clock;
    int ranOut = 0;
    for (int i = 0; i < 120; ++i)
        clock.advance(0.1f, [&](float) { ranOut += clock.ranOutNow() ? 1 : 0; });
    EXPECT_EQ(ranOut, 1);
    EXPECT_EQ(clock.left(), -20);

    clock.restart();
    EXPECT_EQ(clock.left(), 100);
    clock.limitTo(30.0f);
    EXPECT_EQ(clock.left(), 30);
    clock.limitTo(80.0f);
    EXPECT_EQ(clock.left(), 30) << "a limit never adds time";
    clock.holdAtZero();
    EXPECT_EQ(clock.left(), 0);
}

TEST(TurnClock, RestartDropsThePartOfATickAlreadyCounted) {
    TurnClock clock;
    EXPECT_EQ(run(clock, 0.07f, 1).size(), 0u);
    clock.restart();
    EXPECT_EQ(run(clock, 0.07f, 1).size(), 0u) << "0.07 s of the old turn does not count for the new one";
    EXPECT_EQ(run(clock, 0.02f, 1).size(), 0u);
    EXPECT_EQ(run(clock, 0.01f, 1).size(), 1u) << "0.1 s into the new turn";
}

TEST(TurnClock, TwoTurnsInARowThatRanOutRemoveTheSeatAndALineForgivesThem) {
    TurnClock clock;
    clock.lapsed(2);
    EXPECT_FALSE(clock.removedForLapses(2));
    clock.moved(2);
    clock.lapsed(2);
    EXPECT_EQ(clock.lapses(2), 1) << "a line between two lapses starts the count again";
    clock.lapsed(2);
    EXPECT_TRUE(clock.removedForLapses(2));
    EXPECT_FALSE(clock.removedForLapses(1));
    clock.forgetLapses();
    EXPECT_EQ(clock.lapses(2), 0);
    // Seats outside the room are nobody's: nothing is counted, nothing breaks.
    clock.lapsed(-1);
    clock.lapsed(99);
    EXPECT_EQ(clock.lapses(-1), 0);
    EXPECT_EQ(clock.lapses(99), 0);
}
