#include "FaultProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "LoopbackListener.h"

namespace e2etest {

namespace {

// Writes all of it; loopback peers that read keep this short. False when the peer is gone.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // send may take only part of the data. MSG_NOSIGNAL turns a vanished peer into an error
        // instead of a SIGPIPE.
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FaultProxy::FaultProxy(int targetPort) : targetPort_(targetPort) {
    if (pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    if (!openListener()) return;
    listening_ = true;
    thread_ = std::thread([this] { run(); });
}

FaultProxy::~FaultProxy() {
    // Set before the wake, so the thread sees it when poll returns.
    stop_ = true;
    wake();
    if (thread_.joinable()) thread_.join();
    for (Pair& p : pairs_) closePair(p);
    if (listenFd_ >= 0) close(listenFd_);
    for (int fd : wakeFds_)
        if (fd >= 0) close(fd);
}

bool FaultProxy::openListener() {
    try {
        // Port 0 the first time: a free port; a restart takes the same port again.
        const commontest::Listening listening = commontest::listenOnLoopback(16, port_);
        port_ = listening.port;
        listenFd_ = listening.fd;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool FaultProxy::waitForListening(bool listening, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return listeningChanged_.wait_for(lock, timeout, [&] { return listening_ == listening; });
}

void FaultProxy::wake() {
    // The result can be ignored: if the pipe is full, poll has a wake-up waiting already.
    if (wakeFds_[1] >= 0) (void)!write(wakeFds_[1], "w", 1);
}

void FaultProxy::cut() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only a request; the proxy's thread does the closing, possibly after this call has returned.
    cutRequested_ = true;
    wake();
}

void FaultProxy::refuseFor(std::chrono::milliseconds d) {
    std::lock_guard<std::mutex> lock(mutex_);
    refuseUntil_ = Clock::now() + d;
    wake();
}

// Sets both under one lock, so the thread handles them in the same round. With cut and refuseFor
// called one after the other, a client could reconnect in between.
void FaultProxy::cutAndRefuseFor(std::chrono::milliseconds d) {
    std::lock_guard<std::mutex> lock(mutex_);
    cutRequested_ = true;
    refuseUntil_ = Clock::now() + d;
    wake();
}

// Applies to chunks read from now on; those already held keep their due time.
void FaultProxy::setDelay(std::chrono::milliseconds d) {
    std::lock_guard<std::mutex> lock(mutex_);
    delay_ = d;
}

void FaultProxy::dropClientBytesAfterFirstRead() {
    std::lock_guard<std::mutex> lock(mutex_);
    dropAfterFirstRead_ = true;
}

void FaultProxy::setSplit(size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    split_ = bytes;
}

void FaultProxy::closePair(Pair& p) {
    if (p.client >= 0) close(p.client);
    if (p.server >= 0) close(p.server);
    // A client of -1 also marks the pair for removal at the end of the round in run.
    p.client = p.server = -1;
}

void FaultProxy::acceptOne() {
    int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    int server = commontest::connectToLoopback(targetPort_);
    if (server < 0) {
        close(client);
        return;
    }
    ++accepted_;
    Pair p;
    p.client = client;
    p.server = server;
    pairs_.push_back(std::move(p));
}

void FaultProxy::readInto(int from, Direction& d, bool fromClient) {
    char buffer[16384];
    // MSG_DONTWAIT keeps the one thread from blocking here, which would stall every connection.
    ssize_t n = recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
        // An end of stream and a hard error are treated alike: run closes the pair once this
        // direction's queue is empty.
        d.readClosed = true;
        return;
    }
    std::chrono::milliseconds delay;
    bool drop;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        delay = delay_;
        // `reads` counts earlier reads, so the first (0) passes and the second (1) is dropped. The
        // bytes are still received, so the client can go on sending.
        drop = fromClient && dropAfterFirstRead_ && d.reads > 0;
    }
    ++d.reads;
    if (drop) return;
    d.held.push_back(Chunk{Clock::now() + delay, std::string(buffer, static_cast<size_t>(n))});
    d.heldBytes += static_cast<size_t>(n);
}

bool FaultProxy::writeDue(int to, Direction& d, Clock::time_point now) {
    size_t split;
    {
        // Copied so that the lock isn't held during the writes and pauses below, where control
        // calls would have to wait for it.
        std::lock_guard<std::mutex> lock(mutex_);
        split = split_;
    }
    // Stops at the first chunk not yet due, even if a later one is due after the delay was
    // shortened; the byte order is kept.
    while (!d.held.empty() && d.held.front().due <= now) {
        const std::string& bytes = d.held.front().bytes;
        // With a split of 5, a 12-byte chunk goes out as 5, 5 and 2 bytes.
        if (split == 0) {
            if (!writeAll(to, bytes.data(), bytes.size())) return false;
        } else {
            // Separate writes with a short pause, so the reader sees them as separate reads.
            for (size_t at = 0; at < bytes.size(); at += split) {
                if (!writeAll(to, bytes.data() + at, std::min(split, bytes.size() - at))) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        // Must come before pop_front, which destroys the chunk that `bytes` refers to.
        d.heldBytes -= bytes.size();
        d.held.pop_front();
    }
    return true;
}

// The caller holds mutex_, as refuseUntil_ is read here. The result is the time to the next due
// chunk or the end of a refusal, at most 200 ms: a chunk due in 50 ms gives 50, an overdue one 0.
int FaultProxy::pollTimeoutMs(Clock::time_point now) const {
    Clock::time_point next = now + std::chrono::milliseconds(200);
    for (const Pair& p : pairs_)
        for (const Direction* d : {&p.up, &p.down})
            if (!d->held.empty()) next = std::min(next, d->held.front().due);
    if (refuseUntil_ != Clock::time_point{}) next = std::min(next, refuseUntil_);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
    return static_cast<int>(std::max<long long>(0, ms));
}

void FaultProxy::run() {
    while (!stop_) {
        Clock::time_point now = Clock::now();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (cutRequested_) {
                cutRequested_ = false;
                for (Pair& p : pairs_) closePair(p);
                pairs_.clear();
            }
            const bool refusing = refuseUntil_ != Clock::time_point{} && now < refuseUntil_;
            if (refusing && listenFd_ >= 0) {
                close(listenFd_);  // connects are refused by the kernel, as to a host that is down
                listenFd_ = -1;
            } else if (!refusing && refuseUntil_ != Clock::time_point{}) {
                refuseUntil_ = {};
                if (listenFd_ < 0) openListener();
            }
            listening_ = listenFd_ >= 0;
        }
        listeningChanged_.notify_all();
        std::vector<pollfd> fds;
        fds.push_back({wakeFds_[0], POLLIN, 0});
        fds.push_back({listenFd_, static_cast<short>(listenFd_ >= 0 ? POLLIN : 0), 0});
        for (const Pair& p : pairs_) {
            fds.push_back({p.client, static_cast<short>(p.up.heldBytes < kMaxHeldBytes ? POLLIN : 0), 0});
            fds.push_back({p.server, static_cast<short>(p.down.heldBytes < kMaxHeldBytes ? POLLIN : 0), 0});
        }
        int timeout;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            timeout = pollTimeoutMs(now);
        }
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (read(wakeFds_[0], drain, sizeof drain) > 0) {
            }
        }
        if (listenFd_ >= 0 && (fds[1].revents & POLLIN)) acceptOne();
        now = Clock::now();
        for (size_t i = 0; i < pairs_.size() && 2 + 2 * i + 1 < fds.size(); ++i) {
            Pair& p = pairs_[i];
            if (fds[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) readInto(p.client, p.up, true);
            if (fds[3 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) readInto(p.server, p.down, false);
        }
        for (Pair& p : pairs_) {
            bool alive = writeDue(p.server, p.up, now) && writeDue(p.client, p.down, now);
            // A side that closed is passed on once what it sent before has gone through.
            if (!alive || (p.up.readClosed && p.up.held.empty()) || (p.down.readClosed && p.down.held.empty()))
                closePair(p);
        }
        std::erase_if(pairs_, [](const Pair& p) { return p.client < 0; });
    }
}

}  // namespace e2etest
