#include "server/pg_liveness.h"

#include <libpq-fe.h>

namespace gridlark::server {

namespace {
// A question is asked once the call has waited this long, and again this long after each answer.
constexpr auto kAskEvery = std::chrono::milliseconds(500);
// A connection attempt or a question gets this long before the line is dropped and tried anew.
constexpr auto kGiveUpAfter = std::chrono::seconds(3);
constexpr auto kRetryAfter = std::chrono::seconds(1);

int64_t nanos(PgLiveness::Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}
}  // namespace

PgLiveness::PgLiveness(std::string url) : url_(std::move(url)) {}

PgLiveness::~PgLiveness() {
    if (conn_) PQfinish(conn_);
}

void PgLiveness::drop(Clock::time_point now) {
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    state_ = State::None;
    nextDue_ = now + kRetryAfter;
}

void PgLiveness::startConnecting(Clock::time_point now) {
    const char* keywords[] = {"dbname", nullptr};
    const char* values[] = {url_.c_str(), nullptr};
    conn_ = PQconnectStartParams(keywords, values, 1);
    if (!conn_ || PQstatus(conn_) == CONNECTION_BAD || PQsetnonblocking(conn_, 1) != 0) return drop(now);
    state_ = State::Connecting;
    wants_ = POLLOUT;
    since_ = now;
    nextDue_ = now + kGiveUpAfter;
}

void PgLiveness::advanceConnect(Clock::time_point now) {
    switch (PQconnectPoll(conn_)) {
    case PGRES_POLLING_OK:
        state_ = State::Ready;
        nextDue_ = now;
        break;
    case PGRES_POLLING_READING: wants_ = POLLIN; break;
    case PGRES_POLLING_WRITING: wants_ = POLLOUT; break;
    default: drop(now);
    }
}

pollfd PgLiveness::step(Clock::time_point now) {
    if (state_ == State::None && now >= nextDue_) startConnecting(now);
    if ((state_ == State::Connecting || state_ == State::Asking) && now - since_ >= kGiveUpAfter) drop(now);
    if (state_ == State::Ready && now >= nextDue_) {
        if (PQsendQuery(conn_, "SELECT 1") != 1 || PQflush(conn_) != 0) {
            drop(now);
        } else {
            state_ = State::Asking;
            since_ = now;
            nextDue_ = now + kGiveUpAfter;
        }
    }
    if (state_ == State::Connecting) return pollfd{PQsocket(conn_), wants_, 0};
    if (state_ == State::Asking) return pollfd{PQsocket(conn_), POLLIN, 0};
    return pollfd{-1, 0, 0};
}

bool PgLiveness::onReady(short revents, Clock::time_point now) {
    if (revents == 0) return false;
    if (state_ == State::Connecting) {
        advanceConnect(now);
        return false;
    }
    if (state_ != State::Asking) return false;
    if (!PQconsumeInput(conn_)) {
        drop(now);
        return false;
    }
    while (!PQisBusy(conn_)) {
        PGresult* r = PQgetResult(conn_);
        if (!r) {
            state_ = State::Ready;
            nextDue_ = now + kAskEvery;
            answeredAt_.store(nanos(now), std::memory_order_release);
            return true;
        }
        PQclear(r);
    }
    return false;
}

}  // namespace gridlark::server
