// The computer's Expert level at the computer table. The search runs off the main thread on a copy
// of the board (ExpertSearch.cpp); its lines come back through the engine's main-thread queue and
// are played through sethedge/setvedge like any other. The computer moves when the search ends,
// but never sooner than a second after its turn began. Leaving the match cancels the search; a
// result for a board that has changed since (a restart, a new turn) is dropped.
#include <memory>

#include "board/ExpertPlayer.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "match/ComputerTableCoach.h"
#include "match/ExpertSearchJob.h"
#include "match/gameScene.h"

std::chrono::milliseconds gameScene::expertTurnBudget{gridlark::board::ExpertPlayer::kDefaultBudget};

namespace {

constexpr float kExpertMinimumPause = 1.0f;  // seconds from the start of its turn

bool sameLines(const gridlark::board::Board& a, const gridlark::board::Board& b) {
    return a.rows == b.rows && a.cols == b.cols && a.hedge == b.hedge && a.vedge == b.vedge;
}

}  // namespace

void gameScene::startExpertTurn() {
    stopExpertSearch();
    if (!expertJob) {
        expertJob = std::make_shared<ExpertSearchJob>();
        expertJob->scene = this;
    }
    // The turn clock's Easy hand-back never matches: this level hands the turn back itself.
    moveDelay = kExpertHandsBack;
    const int turn = ++expertTurn;
    expertJob->searched = boardState;
    expertJob->searched.mover = computerSide;
    expertJob->turn = turn;
    expertJob->ready = false;
    expertPauseOver = false;
    runAction(engine::Sequence::create(engine::DelayTime::create(kExpertMinimumPause), engine::CallFunc::create([this, turn] {
        if (turn != expertTurn) return;
        expertPauseOver = true;
        playExpertTurnWhenDue();
    })));
    launchExpertSearch(turn);
}

void gameScene::playExpertTurnWhenDue() {
    if (!expertPauseOver || !expertJob || !expertJob->ready || expertJob->turn != expertTurn) return;
    expertJob->ready = false;
    expertPauseOver = false;
    if (!gameRunning || turnIndex != computerSide || !sameLines(expertJob->searched, boardState)) {
        engine::log("expert turn %d dropped: the board or the turn changed while it searched", expertTurn);
        return;
    }
    replayLines(expertJob->lines);
    if (scores[0] + scores[1] == rows * cols) {
        engine::log("Game over.\n Score: Red = %d,Blue = %d", scores[0], scores[1]);
        gameOver(scores[0], scores[1]);
        return;
    }
    handTurnBackWhenShown();
}

bool gameScene::expertOnMove() const {
    return computerLevel == ComputerLevel::Expert && turnIndex == computerSide && gameRunning;
}

void gameScene::leaveExpertSeat() {
    stopExpertSearch();
    if (coach) coach->stop();  // the hint's or the review's worker too
    if (expertJob) expertJob->scene = nullptr;
    ++expertTurn;  // a pause still scheduled finds nothing to play
}
