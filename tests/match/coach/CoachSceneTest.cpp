// The computer table's Hint, Undo and Review as a player uses them: taps on the real buttons,
// stepped time, the searches on the coach's worker. The plain retrograde oracle says what best
// play is, independently of the Expert.
#include <array>
#include <chrono>

#include "ReviewOracle.h"
#include "board/Retrograde.h"
#include "engine/Layer.h"
#include "harness/ComputerTable.h"
#include "match/ComputerTableCoach.h"

namespace matchtest {

namespace {

using gridlark::board::Line;

class CoachTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        storage.set(SettingsKeys::firstmover, "player");
        savedReviewBudget = ComputerTableCoach::reviewBudget;
        ComputerTableCoach::reviewBudget = std::chrono::milliseconds(50);
    }
    void TearDown() override {
        ComputerTableCoach::reviewBudget = savedReviewBudget;
        SceneTest::TearDown();
    }

    ComputerTableCoach& coach() const { return *scene->coach; }
    engine::Node* sceneChild(const char* name) const { return scene->getChildByName(name); }
    engine::Node* hintMark() const { return scene->boardLayout->getChildByName(ComputerTableCoach::kHintMarkName); }
    // The running search is over and its result has come with the next frame.
    void settle() {
        coach().waitForSearch();
        ticks(1);
    }
    bool playersTurn() const { return scene->gameRunning && scene->turnIndex == 1 && scene->sideToMove == 1; }
    // The line button under the hint's mark.
    std::string markedLine() const {
        engine::Node* mark = hintMark();
        if (!mark) return "";
        const engine::Rect at = mark->getBoundingBox();
        for (engine::Node* child : scene->boardLayout->getChildren()) {
            const engine::Rect box = child->getBoundingBox();
            if (dynamic_cast<engine::ui::Button*>(child) && box.origin == at.origin && box.size.width == at.size.width &&
                box.size.height == at.size.height)
                return child->getName();
        }
        return "?";
    }

    std::chrono::milliseconds savedReviewBudget{0};
};

// Random lines (captures credited to whoever drew them) until at most `free` are left.
void playDownTo(gameScene* scene, int free, unsigned seed) {
    srand48(seed);
    std::array<Line, gridlark::board::kMaxLines> lines{};
    int seat = 0;
    while (scene->boardState.freeLineCount() > free) {
        const int count = scene->boardState.freeLines(lines);
        const Line line = lines[static_cast<size_t>(lrand48() % count)];
        if (!scene->matchState.apply(line, seat).keepsTurn) seat = 1 - seat;
    }
}

TEST_F(CoachTest, TheHintIsTheExactBestLineOnEndgames) {
    for (unsigned seed : {3u, 17u, 29u, 41u, 58u}) {
        startMatch();
        ASSERT_TRUE(playersTurn());
        playDownTo(scene, 18, seed);
        const gridlark::board::Retrograde oracle{scene->boardState};
        ASSERT_TRUE(oracle.valid());
        tap(sceneChild(ComputerTableCoach::kHintButtonName));
        settle();
        const std::string name = markedLine();
        Line hinted;
        ASSERT_TRUE(gridlark::board::parseLineName(name, hinted)) << "seed " << seed << ": marked " << name;
        EXPECT_EQ(oracle.valueAfter(scene->boardState, hinted), oracle.value(scene->boardState)) << "seed " << seed << ": " << name;
        EXPECT_TRUE(hasText(scene, "Hint: " + name + " (best play)")) << "seed " << seed;
        // Drawing any line takes the mark away: it belongs to the position it was asked in.
        tap(line(name));
        EXPECT_EQ(hintMark(), nullptr);
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        frame(kTick);
    }
}

TEST_F(CoachTest, NoHintOnTheComputersTurn) {
    storage.set(SettingsKeys::firstmover, "computer");
    startMatch();
    ASSERT_EQ(scene->turnIndex, 0);
    tap(sceneChild(ComputerTableCoach::kHintButtonName));
    settle();
    EXPECT_EQ(hintMark(), nullptr);
}

TEST_F(CoachTest, UndoTakesBackThePlayersTurnAndTheComputersAnswer) {
    startMatch();
    tap(line("H-0-0"));
    ASSERT_EQ(scene->turnIndex, 0);
    tap(sceneChild(ComputerTableCoach::kUndoButtonName));  // the computer's turn: nothing to take back yet
    waitForLocalTurn();
    ASSERT_TRUE(playersTurn());
    ASSERT_GE(drawnLines(), 2);
    tap(sceneChild(ComputerTableCoach::kUndoButtonName));
    EXPECT_EQ(drawnLines(), 0);
    EXPECT_EQ(scene->scores[0] + scene->scores[1], 0);
    EXPECT_TRUE(coach().history().lines().empty());
    EXPECT_TRUE(playersTurn());
    EXPECT_GT(scene->turnTimeLeft(), 95);
    // The board is playable again, the line taken back too.
    tap(line("H-0-0"));
    EXPECT_EQ(drawnLines(), 1);
    EXPECT_EQ(scene->turnIndex, 0);
}

TEST_F(CoachTest, UndoKeepsTheComputersOpeningAndItsColour) {
    storage.set(SettingsKeys::firstmover, "computer");
    startMatch();
    waitForLocalTurn();
    ASSERT_TRUE(playersTurn());
    const int opening = drawnLines();
    ASSERT_GE(opening, 1);
    tap(sceneChild(ComputerTableCoach::kUndoButtonName));  // nothing of the player's to take back
    EXPECT_EQ(drawnLines(), opening);
    std::array<Line, gridlark::board::kMaxLines> free{};
    scene->boardState.freeLines(free);
    tap(line(gridlark::board::lineName(free[0])));
    waitForLocalTurn();
    ASSERT_TRUE(playersTurn());
    tap(sceneChild(ComputerTableCoach::kUndoButtonName));
    EXPECT_EQ(drawnLines(), opening);
    const Line first = coach().history().lines().front().line;
    auto* button = line(gridlark::board::lineName(first));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getColor(), gameScene::seatColour(0)) << "the opening keeps the computer's colour";
    EXPECT_FALSE(button->isTouchEnabled());
}

// A whole match on a 2 x 3 board: the player draws the oracle's best line every time but once,
// where it draws the worst; the review names that turn on the banner's panel.
TEST_F(CoachTest, TheReviewNamesTheOneBlunderAtItsTurn) {
    apply({{SettingsKeys::Rows, 2}, {SettingsKeys::Cols, 3}, {SettingsKeys::HasVirtualPlayer, true},
           {SettingsKeys::goldenroom, 2}, {SettingsKeys::maximamPlayer, 2}});
    engine::Director::getInstance()->runWithScene(gameScene::createScene());
    frame(0);
    scene = findScene();
    ASSERT_NE(scene, nullptr);
    seconds(kSecondsBeforeStart);
    ticks(1);
    ASSERT_TRUE(scene->gameRunning);
    const gridlark::board::Retrograde oracle{gridlark::board::Board(2, 3)};
    std::array<Line, gridlark::board::kMaxLines> free{};
    size_t blunderIndex = 0;
    bool blundered = false;
    int lossBoxes = 0;
    for (int step = 0; step < 2000 && scene->gameRunning; ++step) {
        if (!playersTurn()) {
            ticks(1);
            continue;
        }
        const int count = scene->boardState.freeLines(free);
        Line best = free[0], worst = free[0];
        for (int i = 0; i < count; ++i) {
            if (oracle.valueAfter(scene->boardState, free[i]) > oracle.valueAfter(scene->boardState, best)) best = free[i];
            if (oracle.valueAfter(scene->boardState, free[i]) < oracle.valueAfter(scene->boardState, worst)) worst = free[i];
        }
        const int loss = oracle.valueAfter(scene->boardState, best) - oracle.valueAfter(scene->boardState, worst);
        const bool blunderNow = !blundered && loss >= 2;
        if (blunderNow) {
            blundered = true;
            blunderIndex = coach().history().lines().size();
            lossBoxes = loss / 2;
        }
        tap(line(gridlark::board::lineName(blunderNow ? worst : best)));
    }
    ASSERT_TRUE(blundered) << "no position offered a losing line";
    ASSERT_FALSE(scene->gameRunning) << "the match did not end";
    // The blunder's turn: turns change where the drawing seat does.
    const auto& lines = coach().history().lines();
    int turn = 1;
    for (size_t i = 1; i <= blunderIndex; ++i) turn += lines[i].seat != lines[i - 1].seat;

    settle();
    ASSERT_TRUE(coach().reviewReady());
    ASSERT_EQ(coach().findings().size(), 1u);
    const gridlark::match::ReviewFinding& finding = coach().findings()[0];
    EXPECT_EQ(finding.turn, turn);
    EXPECT_EQ(finding.played, lines[blunderIndex].line);
    EXPECT_EQ(finding.boxesLost, lossBoxes);

    engine::Node* banner = scene->getChildByTag(gameScene::kTagResultBanner);
    ASSERT_NE(banner, nullptr);
    tap(findNamed(banner, ComputerTableCoach::kReviewButtonName));
    engine::Node* panel = sceneChild(ComputerTableCoach::kReviewPanelName);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(hasText(panel, gridlark::match::describeFinding(finding)));
    seconds(8);  // the next match waits while the review is open
    EXPECT_NE(sceneChild(ComputerTableCoach::kReviewPanelName), nullptr);
    EXPECT_FALSE(scene->gameRunning);
    tap(findNamed(panel, ComputerTableCoach::kReviewCloseName));
    EXPECT_EQ(sceneChild(ComputerTableCoach::kReviewPanelName), nullptr);
    seconds(1);
    EXPECT_EQ(scene->getChildByTag(gameScene::kTagResultBanner), nullptr) << "Close starts the next match";
    EXPECT_EQ(drawnLines(), 0);
}

}  // namespace

}  // namespace matchtest
