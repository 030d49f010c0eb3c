// A local match over stepped time: the count-down, the computer's first move and its hand-over,
// the local player's time-out, a kept box, refused touches, the end of a match, a draw and the
// restart.
#include <map>
#include <set>
#include <vector>

#include "harness/ComputerTable.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/TestEvents.h"
#include "match/MatchEvents.h"
#include "engine/ui/Layout.h"

namespace matchtest {

namespace {

// The label is looked up afresh on each call, and dynamic_cast passes a null through, so the
// result is null while no count-down label hangs on the board. Tests can therefore check its
// absence as well as its text, and must assert it is there before reading the string.
engine::Label* countdown(gameScene* scene) {
    return dynamic_cast<engine::Label*>(scene->boardLayout->getChildByTag(gameScene::kTagCountdown));
}

// An empty string means that the panel has no chips button, which a test sees as a mismatch
// instead of a crash. The seat must exist: at() throws for an index outside the panels.
std::string chipsTitle(gameScene* scene, int seat) {
    auto* button = dynamic_cast<engine::ui::Button*>(
        scene->seatPanels.at(static_cast<size_t>(seat))->getChildByTag(gameScene::kTagSeatChips));
    return button ? button->getTitleText() : "";
}

}  // namespace

TEST_F(SceneTest, CountdownShowsThreeTwoOneAndStartsAboutFourSecondsLater) {
    scene = openTable();
    seconds(1.9f);
    EXPECT_EQ(countdown(scene), nullptr);
    seconds(0.2f);  // 2 s after the set-up
    ASSERT_NE(countdown(scene), nullptr);
    EXPECT_EQ(countdown(scene)->getString(), "3");
    EXPECT_TRUE(scene->clockPaused());
    const std::pair<float, const char*> shown[] = {{1.0f, "2"}, {1.0f, "1"}};
    for (const auto& [after, text] : shown) {
        seconds(after);
        EXPECT_EQ(countdown(scene)->getString(), text);
        EXPECT_FALSE(scene->gameRunning);
    }
    seconds(1.7f);  // 3.8 s after it appeared
    EXPECT_FALSE(scene->gameRunning);
    seconds(0.3f);  // 4.1 s
    EXPECT_TRUE(scene->gameRunning);
    EXPECT_FALSE(scene->clockPaused());
    EXPECT_EQ(countdown(scene)->getString(), "Game Start now");
    EXPECT_EQ(storage.get(SettingsKeys::playedgame), 4);
}

TEST_F(SceneTest, ComputerMovesInTheSecondOfItsDelayAndHandsBackOneTickLater) {
    for (int delay : {1, 3, 8}) {
        SCOPED_TRACE("delay " + std::to_string(delay));
        scene = openTable();
        seconds(kSecondsBeforeStart);
        seedComputerDelay(delay);
        ticks(1);
        ASSERT_TRUE(scene->gameRunning);
        EXPECT_EQ(scene->turnIndex, 0);  // the computer always moves first
        EXPECT_EQ(scene->moveDelay, delay);
        ticks(10 * delay - 1);
        EXPECT_EQ(drawnLines(), 0);
        ticks(1);
        EXPECT_EQ(drawnLines(), 1);
        EXPECT_EQ(scene->turnIndex, 0);
        // The hand-over comes at the tick where the clock first falls below 100 - 10 x delay.
        EXPECT_EQ(scene->turnTimeLeft(), 100 - 10 * delay);
        ticks(1);
        EXPECT_EQ(scene->turnIndex, 1);
        EXPECT_EQ(scene->sideToMove, 1);
        EXPECT_EQ(scene->turnTimeLeft(), 100);
        EXPECT_FALSE(engine::Device::getRecord().vibrations.empty());
    }
}

TEST_F(SceneTest, LongFrameOverTheComputersMoveStillHandsBackAfterIt) {
    scene = openTable();
    seconds(kSecondsBeforeStart);
    seedComputerDelay(3);
    ticks(1);
    // Two ticks short of the move due at 3 s, so the half-second frame below runs from 2.8 s to
    // 3.3 s and crosses both the move and the hand-over.
    ticks(28);  // 2.8 s into the turn
    // One long frame: the engine steps actions (the computer's delayed move) before the clock's
    // five ticks, the hand-over tick among them, so the move still belongs to the computer.
    frame(0.5f);
    EXPECT_EQ(drawnLines(), 1);
    EXPECT_EQ(scene->scores[1], 0);
    ticks(1);
    EXPECT_EQ(scene->turnIndex, 1);
    EXPECT_EQ(scene->sideToMove, 1);
    const int lines = drawnLines();
    // Looks for a free line that completes no box. A completed box would let the local player keep
    // the turn, and the check for turnIndex 0 after the tap would fail.
    for (int r = 0; r <= 4; ++r) {
        for (int c = 0; c < 7; ++c) {
            if (scene->hedge[r][c] || !scene->safehedge(r, c)) continue;
            tap(line(gameScene::generateLineName(r, c, true)));
            // The break leaves only the inner loop; setting r past the last row of lines ends the
            // outer one too, so exactly one line is tapped.
            r = 5;
            break;
        }
    }
    EXPECT_EQ(drawnLines(), lines + 1);
    EXPECT_EQ(scene->turnIndex, 0);
    // Long enough for a delay of 8 s, the longest these tests seed, so the reply has come
    // whichever of the seeded delays applies.
    seconds(8.1f);
    EXPECT_EQ(drawnLines(), lines + 2);  // the computer's reply was scheduled and played
}

TEST_F(SceneTest, LocalPlayerWhoDoesNotMoveLosesTheTurnAfter101Ticks) {
    startMatch();
    waitForLocalTurn();
    ASSERT_EQ(scene->turnIndex, 1);
    const int lines = drawnLines();
    ticks(100);
    EXPECT_EQ(scene->turnIndex, 1);
    EXPECT_EQ(scene->turnTimeLeft(), 0);
    ticks(1);
    EXPECT_EQ(scene->turnIndex, 0);
    EXPECT_EQ(scene->turnTimeLeft(), 100);
    EXPECT_EQ(drawnLines(), lines);
    seconds(scene->moveDelay + 0.05f);
    EXPECT_EQ(drawnLines(), lines + 1);  // the computer moves after its own delay
}

TEST_F(SceneTest, BoxKeptByTheLocalPlayerRestartsItsClockAt100) {
    startMatch();
    waitForLocalTurn();
    ASSERT_EQ(scene->turnIndex, 1);
    ticks(20);
    // Prepare a box with three sides, away from the computer's line.
    int br = -1, bc = -1;
    for (int r = 0; r < scene->rows && br < 0; ++r)
        for (int c = 0; c < scene->cols && br < 0; ++c)
            if (scene->boxSides[r][c] == 0) br = r, bc = c;
    ASSERT_GE(br, 0);
    scene->sethedge(br, bc);
    scene->setvedge(br, bc);
    scene->sethedge(br + 1, bc);
    scene->matchState.setSide(1);
    const float before = scene->turnTimeLeft();
    ASSERT_LT(before, 100);
    tap(line(gameScene::generateLineName(br, bc + 1, false)));
    EXPECT_EQ(scene->scores[1], 1);
    EXPECT_EQ(scene->turnIndex, 1);
    EXPECT_EQ(scene->turnTimeLeft(), 100);
    EXPECT_FALSE(scene->humanBoxFlag);
    auto* box = dynamic_cast<engine::Sprite*>(scene->boardLayout->getChildByName(gameScene::generateBoxName(br, bc)));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    ticks(3);
    EXPECT_EQ(scene->turnTimeLeft(), 97);
    EXPECT_EQ(scene->turnIndex, 1);
}

// Covers two separate reasons to refuse a touch: no match is running yet, and a match is running
// but seat 0 has the turn.
TEST_F(SceneTest, TouchesAreRefusedBeforeTheStartAndWhileTheComputerIsOnMove) {
    scene = openTable();
    seconds(3);  // counting down
    tap(line("H-0-0"));
    EXPECT_EQ(scene->hedge[0][0], 0);
    seconds(kSecondsBeforeStart - 3);
    // The long delay keeps the computer's own line away while the three taps are made, so any line
    // counted below could only have come from a tap.
    seedComputerDelay(8);
    ticks(1);
    ASSERT_TRUE(scene->gameRunning);
    ASSERT_EQ(scene->turnIndex, 0);
    for (const char* name : {"H-0-0", "V-1-3", "H-4-6"}) tap(line(name));
    EXPECT_EQ(drawnLines(), 0);
    // Covers the tap during the count-down too: a refused touch makes no sound either.
    EXPECT_EQ(engine::AudioEngine::getInstance()->getPlays().size(), 0u);
}

TEST_F(SceneTest, ComputerWinsFifteenToThirteenAndTheMatchRestartsFresh) {
    startMatch();
    waitForLocalTurn();
    ASSERT_EQ(scene->turnIndex, 1);
    prepareLastLine(scene, 15, 12, 0, 3);
    tap(line("H-0-3"));
    EXPECT_EQ(scene->scores[0], 15);
    EXPECT_EQ(scene->scores[1], 13);
    EXPECT_FALSE(scene->gameRunning);
    EXPECT_EQ(scene->winnerIndex, 0);
    EXPECT_EQ(scene->players[0].chips, 5600);  // the computer table is free: nothing is won
    EXPECT_EQ(chipsTitle(scene, 0), "5.6K");
    EXPECT_EQ(chipsTitle(scene, 1), "50K");
    EXPECT_EQ(storage.get(SettingsKeys::availablechips), 50000);
    EXPECT_EQ(storage.get(SettingsKeys::playedgame), 4);
    EXPECT_EQ(storage.get(SettingsKeys::playergamewin), 0);
    EXPECT_NE(scene->getChildByTag(gameScene::kTagFireworks), nullptr);
    bool fanfare = false;
    for (const engine::AudioPlay& p : engine::AudioEngine::getInstance()->getPlays()) fanfare |= p.file == "winner.wav";
    EXPECT_TRUE(fanfare);

    seconds(4.9f);
    EXPECT_EQ(drawnLines(), 67);
    seconds(0.2f);  // 5 s after the end
    EXPECT_EQ(drawnLines(), 0);
    EXPECT_EQ(scene->scores[0] + scene->scores[1], 0);
    EXPECT_EQ(scene->getChildByTag(gameScene::kTagFireworks), nullptr);
    ASSERT_NE(countdown(scene), nullptr);
    EXPECT_EQ(countdown(scene)->getString(), "3");
    for (engine::Node* child : scene->boardLayout->getChildren()) {
        const std::string& name = child->getName();
        const bool box = name.rfind("B-", 0) == 0;
        const bool lineButton = name.rfind("H-", 0) == 0 || name.rfind("V-", 0) == 0;
        if (box) {
            EXPECT_FALSE(child->isVisible()) << name;
        }
        if (lineButton) {
            EXPECT_EQ(child->getOpacity(), 150) << name;
        }
    }
    // The next match runs like the first: the computer moves, then hands the turn back.
    for (int i = 0; i < 60 && !scene->gameRunning; ++i) ticks(1);
    ASSERT_TRUE(scene->gameRunning);
    EXPECT_EQ(storage.get(SettingsKeys::playedgame), 5);
    EXPECT_EQ(scene->turnIndex, 0);
    EXPECT_EQ(scene->turnTimeLeft(), 100);  // a full clock, not what the last match left
    waitForLocalTurn();
    EXPECT_EQ(scene->turnIndex, 1);
    EXPECT_EQ(drawnLines(), 1);
}

// Who moves first is the player's stored choice; taking turns alternates over the matches, the
// restarted ones and the ones of a later visit alike.
TEST_F(SceneTest, TheChosenSeatMovesFirst) {
    struct {
        const char* id;
        const char* choice;
        std::vector<int> firsts;  // the opening seat of the matches in order (each a new visit)
    } cases[] = {
        {"the computer", "computer", {0, 0, 0}},
        {"the player", "player", {1, 1}},
        {"taking turns", "alternate", {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        storage.set(SettingsKeys::firstmover, c.choice);
        storage.remove(SettingsKeys::lastfirstseat);
        for (int first : c.firsts) {
            startMatch();
            EXPECT_EQ(scene->turnIndex, first);
            EXPECT_EQ(scene->sideToMove, first);
            if (first == 1) {
                seconds(9);  // longer than any of the computer's pauses; the player's clock runs
                EXPECT_EQ(drawnLines(), 0) << "the computer waits for the player's first line";
                EXPECT_EQ(scene->turnIndex, 1);
                tap(line("H-0-0"));
                EXPECT_EQ(drawnLines(), 1);
                EXPECT_EQ(scene->turnIndex, 0);
            } else {
                waitForLocalTurn();
                EXPECT_EQ(drawnLines(), 1) << "the computer opened";
            }
        }
    }
}

// H-4-5 lies on the bottom edge and closes only the box above it, which turns 14 to 13 into 14 to
// 14. A draw shows the result banner without fireworks, and the restart after 5 s removes the
// banner.
TEST_F(SceneTest, LevelScoresAreADrawWithoutReward) {
    startMatch();
    waitForLocalTurn();
    prepareLastLine(scene, 14, 13, 4, 5);
    tap(line("H-4-5"));
    EXPECT_EQ(scene->scores[1], 14);
    EXPECT_FALSE(scene->gameRunning);
    EXPECT_EQ(scene->players[0].chips, 5600);
    EXPECT_EQ(scene->players[1].chips, 50000);
    EXPECT_EQ(chipsTitle(scene, 0), "5.6K");
    EXPECT_EQ(scene->getChildByTag(gameScene::kTagFireworks), nullptr);
    ASSERT_NE(scene->getChildByTag(gameScene::kTagResultBanner), nullptr);
    seconds(5.05f);
    EXPECT_EQ(scene->getChildByTag(gameScene::kTagResultBanner), nullptr);
    EXPECT_EQ(drawnLines(), 0);
    ASSERT_NE(countdown(scene), nullptr);
}

TEST_F(SceneTest, WholeMatchByTapsEndsWithTheWinnerRewardedOnScreenOnly) {
    std::map<std::string, int> applied;  // line -> times its move-applied came
    std::set<int> drawers;
    // Listening begins before the match starts, so that the computer's first line is counted as
    // well. Events with other names are ignored.
    engine::TestEventListening listening([&](const engine::TestEvent& e) {
        if (e.name != gridlark::events::kMoveApplied) return;
        ++applied[e.field("line")->valueText()];
        drawers.insert(std::stoi(e.field("seat")->valueText()));
    });
    startMatch();
    // Each pass steps one tick, so the guard allows 400 s of match time and a match that hangs
    // fails at the assertion below instead of looping forever. When a tap completes a box the turn
    // stays, and the next pass taps again.
    for (int guard = 0; guard < 4000 && scene->gameRunning; ++guard) {
        if (scene->turnIndex == 1) {
            // The first free line in scan order; the match plays out whatever it gives away.
            std::string name;
            // The test on name in both loop conditions ends the scan at the first hit, and the
            // vertical lines are searched only when no horizontal one is free.
            for (int r = 0; r <= scene->rows && name.empty(); ++r)
                for (int c = 0; c < scene->cols && name.empty(); ++c)
                    if (!scene->hedge[r][c]) name = gameScene::generateLineName(r, c, true);
            for (int r = 0; r < scene->rows && name.empty(); ++r)
                for (int c = 0; c <= scene->cols && name.empty(); ++c)
                    if (!scene->vedge[r][c]) name = gameScene::generateLineName(r, c, false);
            ASSERT_FALSE(name.empty());
            tap(line(name));
        }
        ticks(1);
    }
    ASSERT_FALSE(scene->gameRunning);
    EXPECT_EQ(scene->scores[0] + scene->scores[1], 28);
    EXPECT_EQ(drawnLines(), 67);
    // Every line, the computer's and ours, reported once as it was applied.
    EXPECT_EQ(applied.size(), 67u);
    for (const auto& [name, times] : applied) EXPECT_EQ(times, 1) << name;
    EXPECT_EQ(drawers, (std::set<int>{0, 1}));
    // A level score would also give 1 here, which is why the check on the chips is made only when
    // the scores differ.
    const int winner = scene->scores[0] > scene->scores[1] ? 0 : 1;
    if (scene->scores[0] != scene->scores[1]) {
        EXPECT_EQ(scene->players[static_cast<size_t>(winner)].chips, winner == 0 ? 5600 : 50000);
    }
    EXPECT_EQ(storage.get(SettingsKeys::availablechips), 50000);
    EXPECT_EQ(storage.get(SettingsKeys::playedgame), 4);
    int shown = 0;
    // Each comparison adds 0 or 1, so the sum is the number of visible boxes; a finished board
    // shows all 4 x 7 of them.
    for (engine::Node* child : scene->boardLayout->getChildren())
        shown += child->getName().rfind("B-", 0) == 0 && child->isVisible();
    EXPECT_EQ(shown, 28);
}

}  // namespace matchtest
