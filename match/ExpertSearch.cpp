// The Expert's search on a worker thread: a copy of the board, a cancel that the search notices,
// a join before the next search or when the match is left.
#include <memory>
#include <thread>

#include "board/ExpertPlayer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "match/ExpertSearchJob.h"
#include "match/gameScene.h"

namespace {

constexpr int kExpertTableBits = 21;  // 32 MiB of transposition table

}  // namespace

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

