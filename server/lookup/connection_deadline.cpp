#include "server/lookup/connection_deadline.h"

#include <sys/socket.h>

namespace gridlark::lookup {

ConnectionDeadline::ConnectionDeadline(std::chrono::milliseconds limit) : limit_(limit) {
    thread_ = std::thread([this] { run(); });
}

ConnectionDeadline::~ConnectionDeadline() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ConnectionDeadline::opened(int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    open_[fd] = std::chrono::steady_clock::now();
}

// The daemon tells of the close before it closes the socket, and the lock is held while a
// socket is shut: a number reused by a newer connection is never shut by mistake.
void ConnectionDeadline::closed(int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    open_.erase(fd);
}

void ConnectionDeadline::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto every = std::max(std::chrono::milliseconds(10), limit_ / 4);
    while (!wake_.wait_for(lock, every, [this] { return stop_; })) {
        const auto now = std::chrono::steady_clock::now();
        for (auto it = open_.begin(); it != open_.end();) {
            if (now - it->second <= limit_) {
                ++it;
                continue;
            }
            ::shutdown(it->first, SHUT_RDWR);
            it = open_.erase(it);
        }
    }
}

}  // namespace gridlark::lookup
