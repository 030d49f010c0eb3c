// One search at a time off the main thread, on an Expert player of its own (a hint or a review
// never shares the computer seat's tables). The task runs on the worker; its `done` runs on the
// main thread through the engine's queue, and never after stop() or the worker's end.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "board/ExpertPlayer.h"

namespace gridlark::match {

class CoachWorker {
public:
    using Task = std::function<void(board::ExpertPlayer& expert)>;

    CoachWorker() = default;
    ~CoachWorker() { stop(); }
    CoachWorker(const CoachWorker&) = delete;
    CoachWorker& operator=(const CoachWorker&) = delete;

    // False where there are no threads to search on (the browser build): no coach there.
    static bool available();

    // Stops what runs, then runs `task` on the worker and `done` on the main thread after it.
    // False when no thread could be started (nothing runs then).
    bool start(Task task, std::function<void()> done);
    // Cancels the running search and joins the worker; a `done` still queued is dropped.
    void stop();
    // Joins the worker without cancelling; its `done` still comes with the next frames.
    void wait() {
        if (thread_.joinable()) thread_.join();
    }
    bool busy() const { return running_ && !finished_->load(); }

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<std::atomic<bool>> finished_ = std::make_shared<std::atomic<bool>>(true);
    std::thread thread_;
    bool running_ = false;
};

}  // namespace gridlark::match
