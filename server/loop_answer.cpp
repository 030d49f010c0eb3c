#include "server/loop_answer.h"

namespace gridlark::server {

std::optional<std::string> LoopAnswer::ask(std::chrono::milliseconds most) {
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t mine = ++asked_;
    wanted_.store(true, std::memory_order_relaxed);
    if (!given_.wait_for(lock, most, [&] { return answered_ >= mine; })) return std::nullopt;
    return latest_;
}

void LoopAnswer::give(std::string text) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        latest_ = std::move(text);
        answered_ = asked_;
        wanted_.store(false, std::memory_order_relaxed);
    }
    given_.notify_all();
}

}  // namespace gridlark::server
