#include "match/ComputerTableCoach.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/TestEvents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "match/CoachBudgets.h"
#include "match/MatchEvents.h"
#include "match/gameScene.h"

using gridlark::board::Answer;
using gridlark::board::Board;
using gridlark::board::Line;

std::chrono::milliseconds ComputerTableCoach::hintBudget{gridlark::match::kHintBudget};
std::chrono::milliseconds ComputerTableCoach::reviewBudget{gridlark::match::kReviewBudget};

namespace {

constexpr int kButtonZ = 3;
constexpr int kHintMarkZ = 1;        // over the lines it was added after, under the dots
constexpr float kButtonHeight = 22;
constexpr float kButtonGap = 6;
constexpr float kFirstButtonDrop = 34;  // under the "YOU" label
const engine::Color4B kHintColour(255, 230, 0, 200);

bool sameLines(const Board& a, const Board& b) {
    return a.rows == b.rows && a.cols == b.cols && a.hedge == b.hedge && a.vedge == b.vedge;
}

// As tall as kButtonHeight allows, and no wider than the seat panel it sits under.
engine::ui::Button* coachButton(const std::string& title, const std::string& name, float width) {
    auto* button = engine::ui::Button::create("btn_bg_img.png");
    button->setTitleFontName("fonts/Arial Bold.ttf");
    button->setTitleFontSize(12);
    button->setTitleColor(engine::Color3B::WHITE);
    button->setTitleText(title);
    button->setName(name);
    const engine::Size own = button->getContentSize();
    float scale = own.height > 0 ? std::min(0.8f, kButtonHeight / own.height) : 0.8f;
    if (own.width * scale > width && own.width > 0) scale = width / own.width;
    button->setScale(scale);
    return button;
}

}  // namespace

int ComputerTableCoach::playerSeat() const { return 1 - scene.computerSide; }

bool ComputerTableCoach::playersTurn() const {
    return scene.hasVirtualPlayer && scene.gameRunning && scene.turnIndex == playerSeat() && scene.sideToMove == playerSeat();
}

// ------------------------------------------------------------------ buttons and the match

void ComputerTableCoach::addButtons() {
    engine::ui::Layout* panel = scene.seatPanel(playerSeat());
    if (!panel || undoButton) return;
    // A column under the player's own panel and its "YOU" label; without a worker to search on
    // there is no hint, and Undo takes the top place.
    const engine::Vec2 corner = scene.convertToNodeSpace(panel->convertToWorldSpace(engine::Vec2::ZERO) + scene.visibleOrigin);
    const float x = corner.x + panel->getContentSize().width / 2;
    const float width = panel->getContentSize().width;
    float y = corner.y - kFirstButtonDrop;
    if (gridlark::match::CoachWorker::available()) {
        hintButton = coachButton("Hint", kHintButtonName, width);
        hintButton->setPosition(engine::Vec2(x, y));
        hintButton->addTouchEventListener([this](engine::Ref*, gameScene::TouchType type) {
            if (type == gameScene::TouchType::ENDED) askForHint();
        });
        scene.addChild(hintButton, kButtonZ);
        y -= kButtonHeight + kButtonGap;
    }
    undoButton = coachButton("Undo", kUndoButtonName, width);
    undoButton->setPosition(engine::Vec2(x, y));
    undoButton->addTouchEventListener([this](engine::Ref*, gameScene::TouchType type) {
        if (type == gameScene::TouchType::ENDED) undoLastTurn();
    });
    scene.addChild(undoButton, kButtonZ);
}

void ComputerTableCoach::matchStarted() {
    worker.stop();
    hintSearching = false;
    if (hintButton) hintButton->setTitleText("Hint");
    clearHint();
    played.clear();
    reviewFindings.clear();
    reviewDone = false;
}

void ComputerTableCoach::lineDrawn(const Line& line, int seat) {
    clearHint();  // a hint is for the position it was asked in
    played.record(line, seat);
}

void ComputerTableCoach::stop() { worker.stop(); }

// ------------------------------------------------------------------ hint

std::string ComputerTableCoach::hintText(const Answer& answer) {
    if (!answer.found) return "No line left to draw";
    const std::string line = gridlark::board::lineName(answer.best);
    return answer.exact ? "Hint: " + line + " (best play)" : "Hint: " + line + " (best guess)";
}

void ComputerTableCoach::askForHint() {
    if (!playersTurn() || hintSearching) return;
    scene.playSound();
    hintBoard = scene.boardState;
    hintBoard.mover = playerSeat();
    auto answer = std::make_shared<Answer>();
    const Board position = hintBoard;
    const auto budget = hintBudget;
    const bool started = worker.start([answer, position, budget](gridlark::board::ExpertPlayer& expert) { *answer = expert.ask(position, budget); },
                                      [this, answer] {
                                          hintSearching = false;
                                          if (hintButton) hintButton->setTitleText("Hint");
                                          showHint(*answer);
                                      });
    if (!started) return;
    hintSearching = true;
    if (hintButton) hintButton->setTitleText("...");
}

void ComputerTableCoach::showHint(const Answer& answer) {
    // The board moved on while it searched (the player drew a line, or the match ended).
    if (!playersTurn() || !sameLines(hintBoard, scene.boardState) || !answer.found) return;
    clearHint();
    if (scene.boardLayout) {
        if (engine::Node* button = scene.boardLayout->getChildByName(gridlark::board::lineName(answer.best))) {
            const engine::Rect box = button->getBoundingBox();
            engine::LayerColor* mark = engine::LayerColor::create(kHintColour, box.size.width, box.size.height);
            mark->setPosition(box.origin);
            mark->setName(kHintMarkName);
            mark->runAction(engine::RepeatForever::create(
                engine::Sequence::create({engine::FadeTo::create(0.4f, 90), engine::FadeTo::create(0.4f, 220)})));
            scene.boardLayout->addChild(mark, kHintMarkZ);
        }
    }
    scene.showToast(hintText(answer));
    engine::emitTestEvent(gridlark::events::kHintShown, {{"line", gridlark::board::lineName(answer.best)},
                                                         {"exact", answer.exact ? 1 : 0},
                                                         {"value", answer.value}});
}

void ComputerTableCoach::clearHint() {
    if (scene.boardLayout) scene.boardLayout->removeChildByName(kHintMarkName);
}

// ------------------------------------------------------------------ undo

bool ComputerTableCoach::undoAllowed() const {
    if (!playersTurn() || scene.expertResultPending() || scene.pacingLines()) return false;
    for (const gridlark::match::PlayedLine& line : played.lines())
        if (line.seat == playerSeat()) return true;
    return false;
}

bool ComputerTableCoach::undoLastTurn() {
    if (!undoAllowed()) return false;
    scene.playSound();
    worker.stop();  // a hint for the position being taken back
    hintSearching = false;
    if (hintButton) hintButton->setTitleText("Hint");
    played.takeBack(playerSeat());
    replayHistory();
    engine::emitTestEvent(gridlark::events::kTurnUndone, {{"lines", played.lines().size()}});
    return true;
}

// The board is drawn afresh and every line kept is applied again, each in its drawer's colour.
void ComputerTableCoach::replayHistory() {
    const std::vector<gridlark::match::PlayedLine> kept = played.lines();
    scene.rebuildBoard();
    for (const gridlark::match::PlayedLine& line : kept) {
        const gridlark::board::Applied applied = scene.matchState.apply(line.line, line.seat).boxes;
        if (!applied.applied) continue;
        if (scene.boardLayout)
            if (engine::Node* button = scene.boardLayout->getChildByName(gridlark::board::lineName(line.line)))
                scene.showLineDrawnBy(button, line.seat);
        const std::string picture = scene.isSeat(line.seat) ? scene.players[static_cast<size_t>(line.seat)].image : "";
        for (int i = 0; i < applied.closed; ++i) scene.enableSquareSprite(applied.boxRow[i], applied.boxCol[i], picture, line.seat);
    }
    scene.giveTurnBackAfterUndo(playerSeat());
}

void gameScene::giveTurnBackAfterUndo(int seat) {
    matchState.giveTurnTo(seat);
    humanBoxFlag = false;
    turnClock.restart();
    setTurnTimerPercent(turnClock.left());
    updateSeatBoxCounts();
}

// ------------------------------------------------------------------ review

void ComputerTableCoach::matchOver() {
    reviewFindings.clear();
    reviewDone = false;
    auto findings = std::make_shared<std::vector<gridlark::match::ReviewFinding>>();
    auto percent = std::make_shared<std::atomic<int>>(0);
    reviewPercent = percent;
    const std::vector<gridlark::match::PlayedLine> lines = played.lines();
    const int rows = scene.rows;
    const int cols = scene.cols;
    const int seat = playerSeat();
    const auto budget = reviewBudget;
    const bool started = worker.start(
        [=](gridlark::board::ExpertPlayer& expert) {
            *findings = gridlark::match::reviewMatch(rows, cols, lines, seat, expert, budget, [percent](int done, int total) {
                percent->store(total > 0 ? done * 100 / total : 100);
                return true;
            });
        },
        [this, findings] {
            reviewFindings = *findings;
            reviewDone = true;
            scene.stopActionByTag(kTagReviewProgress);
            if (scene.getChildByName(kReviewPanelName)) showReview();
            engine::emitTestEvent(gridlark::events::kReviewReady, {{"findings", reviewFindings.size()}});
        });
    if (!started) return;
    engine::Action* progress = engine::RepeatForever::create(
        engine::Sequence::create({engine::DelayTime::create(0.25f), engine::CallFunc::create([this] { updateReviewProgress(); })}));
    progress->setTag(kTagReviewProgress);
    scene.runAction(progress);
}

// While the review runs, an open panel shows how far it has come.
void ComputerTableCoach::updateReviewProgress() {
    engine::Node* panel = scene.getChildByName(kReviewPanelName);
    auto* row = panel ? dynamic_cast<engine::Label*>(panel->getChildByName(kReviewProgressName)) : nullptr;
    if (row && reviewPercent) row->setString(reviewProgressText(reviewPercent->load()));
}

std::string ComputerTableCoach::reviewProgressText(int percent) {
    return "Reviewing the match... " + std::to_string(percent) + "%";
}

engine::ui::Button* ComputerTableCoach::makeReviewButton() {
    if (!gridlark::match::CoachWorker::available()) return nullptr;
    auto* button = engine::ui::Button::create("btn_bg_img.png");
    button->setTitleFontName("fonts/Arial Bold.ttf");
    button->setTitleFontSize(12);
    button->setTitleColor(engine::Color3B::WHITE);
    button->setTitleText("Review");
    button->setName(kReviewButtonName);
    button->addTouchEventListener([this](engine::Ref*, gameScene::TouchType type) {
        if (type == gameScene::TouchType::ENDED) showReview();
    });
    return button;
}
