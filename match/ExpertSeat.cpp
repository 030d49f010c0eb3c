// The computer's Expert level at the computer table. The search runs on a worker thread on a copy
// of the board; its lines come back through the engine's main-thread queue and are played through
// sethedge/setvedge like any other. The computer moves when the search ends, but never sooner
// than a second after its turn began. Leaving the match cancels and joins the worker; a result
// for a board that has changed since (a restart, a new turn) is dropped.
#include <atomic>
#include <memory>
#include <thread>

#include "board/ExpertPlayer.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "match/ComputerTableCoach.h"
#include "match/gameScene.h"

// Shared by the scene and its worker. The worker writes `lines` and the player; the main thread
// reads them only after the worker's post (the queue's lock orders the two).
struct ExpertSearchJob {
    std::unique_ptr<gridlark::board::ExpertPlayer> expert;  // made by the worker: its tables take a while
    std::atomic<gridlark::board::ExpertPlayer*> published{nullptr};  // the worker's player, for a cancel
    std::atomic<bool> cancelRequested{false};
    gridlark::board::Board searched;                        // the board the search began from
    gridlark::board::TurnLines lines;                       // the turn it found
    int turn = 0;                                 // which computer turn it belongs to
    bool ready = false;                           // main thread: the result has arrived
    gameScene* scene = nullptr;                   // main thread: null once the scene has left
};

std::chrono::milliseconds gameScene::expertTurnBudget{gridlark::board::ExpertPlayer::kDefaultBudget};

namespace {

constexpr float kExpertMinimumPause = 1.0f;  // seconds from the start of its turn
constexpr int kExpertTableBits = 21;         // 32 MiB of transposition table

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

bool gameScene::expertResultPending() const { return expertJob && expertThread.joinable() && !expertJob->ready; }

void gameScene::launchExpertSearch(int turn) {
    // The worker has been joined: nothing else touches the job's player now.
    expertJob->cancelRequested = false;
    if (expertJob->expert) expertJob->expert->clearCancel();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    std::weak_ptr<ExpertSearchJob> weak = expertJob;
    try {
        expertThread = std::thread([job = expertJob.get(), weak, scheduler, turn, budget = expertTurnBudget] {
            if (!job->expert) {
                job->expert = std::make_unique<gridlark::board::ExpertPlayer>(kExpertTableBits);
                job->published = job->expert.get();
            }
            // A cancel asked for before the player was published is seen here.
            if (job->cancelRequested) job->expert->cancel();
            gridlark::board::Board b = job->searched;
            job->lines = job->expert->turn(b, budget);
            scheduler->performFunctionInMainThread([weak, turn] {
                const std::shared_ptr<ExpertSearchJob> found = weak.lock();
                if (!found || !found->scene || found->turn != turn) return;
                found->ready = true;
                found->scene->playExpertTurnWhenDue();
            });
        });
    } catch (const std::exception& e) {
        // No thread to search on: this turn is played by the cascade, when the pause is over.
        engine::log("expert search could not start (%s); the cascade plays this turn", e.what());
        gridlark::board::Board copy = boardState;
        copy.mover = computerSide;
        gridlark::board::Lrand48Source random;
        expertJob->lines = gridlark::board::turn(copy, random);
        expertJob->ready = true;
    }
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
    handTurnBackFromComputer();
}

bool gameScene::expertOnMove() const {
    return computerLevel == ComputerLevel::Expert && turnIndex == computerSide && gameRunning;
}

void gameScene::stopExpertSearch() {
    if (!expertThread.joinable()) return;
    // Either the worker sees the request once it has published its player, or we see the player.
    expertJob->cancelRequested = true;
    if (gridlark::board::ExpertPlayer* player = expertJob->published.load()) player->cancel();
    expertThread.join();
}

void gameScene::waitForExpertSearch() {
    if (expertThread.joinable()) expertThread.join();
}

void gameScene::leaveExpertSeat() {
    stopExpertSearch();
    if (coach) coach->stop();  // the hint's or the review's worker too
    if (expertJob) expertJob->scene = nullptr;
    ++expertTurn;  // a pause still scheduled finds nothing to play
}
