#include "match/CoachWorker.h"

#include <system_error>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "match/CoachBudgets.h"

namespace gridlark::match {

// The worker's player lives as long as the worker object; `generation` tells a queued `done`
// whether it still belongs to the latest start.
struct CoachWorker::Shared {
    std::unique_ptr<board::ExpertPlayer> expert;
    std::atomic<board::ExpertPlayer*> published{nullptr};
    std::atomic<bool> cancelRequested{false};
    int generation = 0;  // main thread only
};

bool CoachWorker::available() { return true; }

bool CoachWorker::start(Task task, std::function<void()> done) {
    stop();
    if (!shared_) shared_ = std::make_shared<Shared>();
    const int generation = ++shared_->generation;
    shared_->cancelRequested = false;
    if (shared_->expert) shared_->expert->clearCancel();
    finished_ = std::make_shared<std::atomic<bool>>(false);
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    std::weak_ptr<Shared> weak = shared_;
    try {
        thread_ = std::thread([state = shared_.get(), weak, scheduler, generation, finished = finished_,
                               task = std::move(task), done = std::move(done)]() mutable {
            if (!state->expert) {
                state->expert = std::make_unique<board::ExpertPlayer>(kCoachTableBits);
                state->published = state->expert.get();
            }
            if (state->cancelRequested) state->expert->cancel();
            task(*state->expert);
            finished->store(true);
            scheduler->performFunctionInMainThread([weak, generation, done = std::move(done)] {
                const std::shared_ptr<Shared> alive = weak.lock();
                if (alive && alive->generation == generation && done) done();
            });
        });
    } catch (const std::system_error& e) {
        engine::log("coach search could not start (%s)", e.what());
        finished_->store(true);
        return false;
    }
    running_ = true;
    return true;
}

void CoachWorker::stop() {
    if (!thread_.joinable()) return;
    shared_->cancelRequested = true;
    if (board::ExpertPlayer* expert = shared_->published.load()) expert->cancel();
    thread_.join();
    ++shared_->generation;  // what it posted finds a newer generation and does nothing
    running_ = false;
}

}  // namespace gridlark::match
