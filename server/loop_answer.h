// A text only the loop thread can make (the rooms), asked for from another thread: the
// asker waits, the loop never does. The loop checks wanted() at the end of each round
// (one relaxed load) and, when asked, hands its answer over.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

namespace gridlark::server {

class LoopAnswer {
public:
    // Asker: the loop's answer, or nothing when it gave none within `most` (a loop that hangs).
    std::optional<std::string> ask(std::chrono::milliseconds most);
    // Loop thread.
    bool wanted() const { return wanted_.load(std::memory_order_relaxed); }
    void give(std::string text);

private:
    std::atomic<bool> wanted_{false};
    std::mutex mutex_;
    std::condition_variable given_;
    uint64_t asked_ = 0;
    uint64_t answered_ = 0;
    std::string latest_;
};

}  // namespace gridlark::server
