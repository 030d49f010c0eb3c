// A second PostgreSQL connection that asks "SELECT 1" while the store's own connection waits on
// a long call, so a database that is slow (a commit waiting on a busy disk, a starved host) is
// told from one that does not answer at all (stopped, suspended, its host gone). Never blocks:
// it connects and asks without waiting, and is driven by the poll of the waiting call.
#pragma once
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

struct pg_conn;

namespace gridlark::server {

class PgLiveness {
public:
    using Clock = std::chrono::steady_clock;

    explicit PgLiveness(std::string url);
    ~PgLiveness();
    PgLiveness(const PgLiveness&) = delete;
    PgLiveness& operator=(const PgLiveness&) = delete;

    // Connects or asks when due. The poll entry to wait on (fd -1: nothing to wait for).
    pollfd step(Clock::time_point now);
    // After the poll: reads what arrived. True when the database answered just now.
    bool onReady(short revents, Clock::time_point now);
    // When the next step() has something to do.
    Clock::time_point nextDue() const { return nextDue_; }
    // The last answer, steady clock nanoseconds (0: none yet). Any thread.
    int64_t answeredAt() const { return answeredAt_.load(std::memory_order_acquire); }

private:
    enum class State { None, Connecting, Ready, Asking };
    void drop(Clock::time_point now);
    void startConnecting(Clock::time_point now);
    void advanceConnect(Clock::time_point now);

    std::string url_;
    pg_conn* conn_ = nullptr;
    State state_ = State::None;
    short wants_ = 0;  // POLLIN or POLLOUT while connecting
    Clock::time_point since_{};   // this connection attempt or question began
    Clock::time_point nextDue_{};
    std::atomic<int64_t> answeredAt_{0};
};

}  // namespace gridlark::server
