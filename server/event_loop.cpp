#include "server/event_loop.h"
#include "server/server_metrics.h"

#include "server/log.h"
#include "server/net_address.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>

namespace gridlark::server {

namespace {
constexpr uint64_t kListenTag = 0;
constexpr uint64_t kSignalTag = ~uint64_t{0};
constexpr uint64_t kWriterTag = ~uint64_t{0} - 1;

constexpr double kBurstSeconds = 5.0;  // a fresh connection may send this many seconds' worth at once


std::chrono::nanoseconds seconds(double s) { return std::chrono::nanoseconds(static_cast<int64_t>(s * 1e9)); }

constexpr size_t kMinAcceptBurst = 64;
}  // namespace

void blockStopSignals() {
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
}

EventLoop::EventLoop(const ServerConfig& config) : config_(config) {}

EventLoop::~EventLoop() {
    for (auto& [id, c] : conns_) ::close(c.fd);
    for (int fd : {listen_, signals_, epoll_, reserveFd_})
        if (fd >= 0) ::close(fd);
}

bool EventLoop::addToEpoll(int fd, uint64_t tag, std::string& error) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = tag;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) == 0) return true;
    error = std::string("cannot watch a descriptor (epoll_ctl): ") + std::strerror(errno);
    return false;
}

bool EventLoop::start(std::string& error) {
    std::optional<SocketAddress> addr = parseIpAddress(config_.bind, config_.port);
    if (!addr) {
        error = "--bind needs an IPv4 or IPv6 address, got " + config_.bind;
        return false;
    }
    auto fail = [&error](const char* what) {
        error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) return fail("cannot create the event queue (epoll_create1)");
    listen_ = socket(addr->family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listen_ < 0) return fail("cannot create the listening socket");
    int one = 1;
    if (setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0)
        return fail("cannot set SO_REUSEADDR on the listening socket");
    if (bind(listen_, addr->raw(), addr->length) != 0 || listen(listen_, SOMAXCONN) != 0) {
        error = "cannot listen on " + hostPortText(*addr) + ": " + std::strerror(errno);
        return false;
    }
    addr->length = sizeof addr->storage;
    if (getsockname(listen_, addr->raw(), &addr->length) != 0)
        return fail("cannot read the listening address (getsockname)");

    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGHUP);
    if (sigprocmask(SIG_BLOCK, &mask, nullptr) != 0) return fail("cannot block SIGINT, SIGTERM and SIGHUP");
    signals_ = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signals_ < 0) return fail("cannot receive SIGINT, SIGTERM and SIGHUP (signalfd)");
    if (signal(SIGPIPE, SIG_IGN) == SIG_ERR) return fail("cannot ignore SIGPIPE");
    reserveFd_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (reserveFd_ < 0) return fail("cannot open /dev/null");

    if (!addToEpoll(listen_, kListenTag, error) || !addToEpoll(signals_, kSignalTag, error)) return false;
    if (writer_ && !addToEpoll(writer_->notifyFd(), kWriterTag, error)) return false;
    logLine("listening on %s", hostPortText(*addr).c_str());
    return true;
}

int EventLoop::waitMillis(TimePoint now) const {
    TimePoint next = nextSweep_;
    if (tick_ && nextTick_ < next) next = nextTick_;
    if (auto d = core_->nextDeadline(); d && *d < next) next = *d;
    if (!paused_.empty() && config_.requestRate > 0) {  // a paused client earns a request back this soon
        TimePoint resume = now + seconds(1.0 / config_.requestRate);
        if (resume < next) next = resume;
    }
    if (next <= now) return 0;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
    // At least two turns a second, so /healthz can tell a quiet loop from a hung one.
    return static_cast<int>(std::min<int64_t>(ms, 500));
}

void EventLoop::run() {
    std::vector<epoll_event> events(1024);
    nextSweep_ = Clock::now();
    while (!stop_) {
        int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), waitMillis(Clock::now()));
        const TimePoint woke = Clock::now();
        if (n < 0 && errno != EINTR) {
            logLine("epoll_wait failed: %s", std::strerror(errno));
            break;
        }
        for (int i = 0; i < n; ++i) {
            uint64_t tag = events[i].data.u64;
            if (tag == kListenTag) { acceptClients(); continue; }
            if (tag == kSignalTag) { readSignals(); continue; }
            if (tag == kWriterTag) { releaseCommitted(); continue; }
            auto it = conns_.find(tag);
            if (it == conns_.end() || it->second.closing) continue;
            Connection& c = it->second;
            if (events[i].events & EPOLLOUT) flushClient(tag, c);
            if (c.paused && (events[i].events & (EPOLLHUP | EPOLLERR)))  // reported even while not read
                markClosing(tag, c, "closed by the client");
            else if (!c.paused && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)))
                readClient(tag, c);
        }
        TimePoint now = Clock::now();
        resumePaused(now);
        runCore([&] { core_->onTimers(now); });
        if (now >= nextSweep_) sweepIdle(now);
        if (tick_ && now >= nextTick_) {
            tick_();
            nextTick_ = now + tickEvery_;
        }
        closeMarked();
        releaseRound(core_->commitWrites());
        if (roundHook_) roundHook_(now);
        endRound(woke);
    }
    logLine("stopping: %zu connections, %zu rooms", conns_.size(), core_->roomCount());
    if (writer_ && !held_.empty()) {
        // The last answers go out once their writes are in.
        writer_->waitCommitted(held_.rbegin()->first);
        releaseCommitted();
    }
}

void EventLoop::endRound(TimePoint woke) {
    ServerMetrics& m = serverMetrics();
    const TimePoint end = Clock::now();
    m.loopRoundSeconds.observe(std::chrono::duration<double>(end - woke).count());
    m.lastRoundNanos.store(std::chrono::duration_cast<std::chrono::nanoseconds>(end.time_since_epoch()).count(),
                           std::memory_order_relaxed);
    m.connections.set(static_cast<int64_t>(conns_.size()));
    m.roundsAwaitingCommit.set(static_cast<int64_t>(held_.size()));
}

void EventLoop::readSignals() {
    signalfd_siginfo info{};
    while (::read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo != SIGHUP) {
            stop_ = true;
            serverMetrics().draining = true;
        } else if (reload_) {
            reload_();
        } else {
            logLine("SIGHUP: nothing to reload");
        }
    }
}

void EventLoop::setTick(double secs, std::function<void()> tick) {
    tick_ = std::move(tick);
    tickEvery_ = seconds(secs);
    nextTick_ = Clock::now();
}

// Runs one call into the core. Output it makes after queueing a write (an answer that
// reports the write, or the room's notice of it) must wait for that write's commit; output
// of calls that wrote nothing goes out at once, unless older output of the same connection
// still waits (a connection's bytes keep their order).
template <typename Call>
void EventLoop::runCore(Call call) {
    size_t writesBefore = writer_ ? writer_->writesQueued() : 0;
    touched_.clear();
    call();
    if (!writer_ || writer_->writesQueued() == writesBefore) return;
    for (ConnId id : touched_) {
        auto it = conns_.find(id);
        if (it != conns_.end()) it->second.waitsForWrite = true;
    }
}

void EventLoop::releaseRound(uint64_t round) {
    uint64_t done = writer_ ? writer_->committed() : 0;
    if (round > done && (handed_.empty() || handed_.back().first < round)) handed_.emplace_back(round, Clock::now());
    for (ConnId id : dirty_) {
        auto it = conns_.find(id);
        if (it == conns_.end()) continue;
        Connection& c = it->second;
        c.dirty = false;
        uint64_t end = c.outBase + c.out.size();
        uint64_t waitFor = c.waitsForWrite && round > 0 ? round : (c.heldFor > done ? c.heldFor : 0);
        c.waitsForWrite = false;
        if (waitFor == 0) {
            releaseUpTo(id, end);
            continue;
        }
        c.heldFor = waitFor;
        held_[waitFor].emplace_back(id, end);
    }
    dirty_.clear();
    if (!held_.empty() && held_.begin()->first <= done) releaseCommitted();
}

void EventLoop::releaseCommitted() {
    if (!writer_) return;
    writer_->ackNotify();
    uint64_t done = writer_->committed();
    while (!held_.empty() && held_.begin()->first <= done) {
        for (auto [id, end] : held_.begin()->second) releaseUpTo(id, end);
        held_.erase(held_.begin());
    }
    TimePoint now = Clock::now();
    while (!handed_.empty() && handed_.front().first <= done) {
        serverMetrics().commitSeconds.observe(std::chrono::duration<double>(now - handed_.front().second).count());
        handed_.pop_front();
    }
}

void EventLoop::releaseUpTo(ConnId id, uint64_t end) {
    auto it = conns_.find(id);
    if (it == conns_.end() || it->second.closing) return;
    Connection& c = it->second;
    if (end > c.releasedEnd) c.releasedEnd = end;
    if (!c.writing) flushClient(id, c);
}

void EventLoop::acceptClients() {
    for (int burst = 0; burst < 256; ++burst) {
        SocketAddress a;
        a.length = sizeof a.storage;
        int fd = accept4(listen_, a.raw(), &a.length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE) {
                // Out of descriptors: take the waiting client off the queue and refuse it.
                ::close(reserveFd_);
                int extra = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                if (extra >= 0) ::close(extra);
                reserveFd_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
                logLine("refused a connection: out of file descriptors");
            }
            return;
        }
        std::string address = ipText(a);
        LogSource source(0, address);  // a flood of tries, a few lines
        if (!admitFrom(address, Clock::now())) {
            ::close(fd);
            serverMetrics().refusedAcceptRate.add();
            countRefusedConnection();  // a reconnecting flood costs an accept and a close, no line
            continue;
        }
        if (conns_.size() >= config_.maxClients) {
            ::close(fd);
            serverMetrics().refusedMaxClients.add();
            logLine("refused a connection from %s: %zu clients connected", hostPortText(a).c_str(), conns_.size());
            continue;
        }
        if (auto held = perAddress_.find(address); held != perAddress_.end() && held->second >= config_.maxPerAddress) {
            ::close(fd);
            serverMetrics().refusedPerAddress.add();
            logLine("refused a connection from %s: %zu held from there already", address.c_str(), held->second);
            continue;
        }
        acceptOne(fd, address, hostPortText(a));
    }
}

// A token bucket per address: as many connections at once as it may hold, then the rate.
bool EventLoop::admitFrom(const std::string& address, TimePoint now) {
    if (config_.acceptRate <= 0) return true;
    const double burst = static_cast<double>(std::max(config_.maxPerAddress, kMinAcceptBurst));
    AcceptAllowance& a = accepts_.try_emplace(address, AcceptAllowance{burst, now}).first->second;
    a.connections = std::min(burst, a.connections + std::chrono::duration<double>(now - a.refilled).count() * config_.acceptRate);
    a.refilled = now;
    if (a.connections < 1.0) return false;
    a.connections -= 1.0;
    return true;
}

// An address whose allowance is back to full needs no entry: a new one starts full.
void EventLoop::forgetCalmAddresses(TimePoint now) {
    const double burst = static_cast<double>(std::max(config_.maxPerAddress, kMinAcceptBurst));
    std::erase_if(accepts_, [&](const auto& entry) {
        const AcceptAllowance& a = entry.second;
        return a.connections + std::chrono::duration<double>(now - a.refilled).count() * config_.acceptRate >= burst;
    });
}

void EventLoop::acceptOne(int fd, const std::string& address, const std::string& peer) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // only latency, nothing breaks without it
    ConnId id = nextId_++;
    LogSource source(id, address);
    std::string error;
    if (!addToEpoll(fd, id, error)) {
        ::close(fd);
        logLine("refused a connection from %s: %s", peer.c_str(), error.c_str());
        return;
    }
    Connection& c = conns_[id];
    c.fd = fd;
    c.peer = peer;
    c.address = address;
    c.opened = c.lastHeard = c.refilled = Clock::now();
    c.requests = config_.requestRate * kBurstSeconds;
    ++perAddress_[address];
    logLine("conn %llu: opened from %s", (unsigned long long)id, peer.c_str());
}

void EventLoop::readClient(ConnId id, Connection& c) {
    char buf[kReadChunk];
    for (int round = 0; round < 4 && !c.closing; ++round) {
        ssize_t n = recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            c.lastHeard = Clock::now();
            c.reader.feed(buf, static_cast<size_t>(n));
            drainFrames(id, c);
            if (c.paused) return;
            if (static_cast<size_t>(n) < sizeof buf) return;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        markClosing(id, c, n == 0 ? "closed by the client" : std::string("read error: ") + std::strerror(errno));
        return;
    }
}

void EventLoop::drainFrames(ConnId id, Connection& c) {
    Frame frame;
    TimePoint now = Clock::now();
    LogSource source(id, c.address);
    while (!c.closing && !c.paused) {
        FrameReader::Result r = c.reader.next(frame);
        if (r == FrameReader::Result::Incomplete) break;
        if (r == FrameReader::Result::Error) {
            markClosing(id, c, "protocol error: " + c.reader.error());
            return;
        }
        c.sawFrame = true;
        runCore([&] { core_->onFrame(id, frame, now); });
        if (!takeRequest(id, c, now)) break;
    }
    // Whole frames held back while the client is paused are not a half frame.
    if (c.reader.buffered() == 0 || c.paused) c.partialSince = TimePoint{};
    else if (c.partialSince == TimePoint{}) c.partialSince = now;
}

void EventLoop::refillRequests(Connection& c, TimePoint now) {
    double burst = config_.requestRate * kBurstSeconds;
    c.requests = std::min(burst, c.requests + std::chrono::duration<double>(now - c.refilled).count() * config_.requestRate);
    c.refilled = now;
    if (c.requests >= burst / 2) c.throttledSince = TimePoint{};  // it calmed down
}

// Charges one request; false when the client must wait (it is paused) or was closed.
bool EventLoop::takeRequest(ConnId id, Connection& c, TimePoint now) {
    if (config_.requestRate <= 0) return true;
    refillRequests(c, now);
    c.requests -= 1.0;
    if (c.requests >= 0) return true;
    if (c.throttledSince == TimePoint{}) {
        c.throttledSince = now;
        logLine("conn %llu: over %.0f requests a second, read more slowly", (unsigned long long)id, config_.requestRate);
    } else if (now - c.throttledSince > seconds(config_.throttleSeconds)) {
        serverMetrics().closedThrottled.add();
        markClosing(id, c, "stayed over the request rate");
        return false;
    }
    c.paused = true;
    paused_.push_back(id);
    updateInterest(id, c);
    return false;
}

void EventLoop::resumePaused(TimePoint now) {
    if (paused_.empty()) return;
    std::vector<ConnId> waiting;
    waiting.swap(paused_);
    for (ConnId id : waiting) {
        auto it = conns_.find(id);
        if (it == conns_.end() || it->second.closing) continue;
        Connection& c = it->second;
        refillRequests(c, now);
        if (c.requests < 0) {
            paused_.push_back(id);
            continue;
        }
        c.paused = false;
        drainFrames(id, c);  // what it sent before it was paused
        if (!c.paused && !c.closing) updateInterest(id, c);
    }
}

// Reads unless paused; writes while output is pending. False when the kernel refused.
bool EventLoop::updateInterest(ConnId id, Connection& c) {
    epoll_event ev{};
    ev.events = (c.paused ? 0u : EPOLLIN) | (c.writing ? EPOLLOUT : 0u);
    ev.data.u64 = id;
    if (epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &ev) == 0) return true;
    markClosing(id, c, std::string("cannot watch the connection (epoll_ctl): ") + std::strerror(errno));
    return false;
}

void EventLoop::send(ConnId id, const std::string& bytes) {
    auto it = conns_.find(id);
    if (it == conns_.end() || it->second.closing) return;
    Connection& c = it->second;
    if (c.out.size() - c.outPos + bytes.size() > kMaxOutputBytes) {
        markClosing(id, c, "output queue full (the client stopped reading)");
        return;
    }
    if (!c.dirty) {
        c.dirty = true;
        dirty_.push_back(id);
    }
    touched_.push_back(id);
    c.out.append(bytes);
}

void EventLoop::setSilenceLimit(ConnId id, double seconds) {
    auto it = conns_.find(id);
    if (it != conns_.end()) it->second.silenceLimit = seconds;
}

std::string EventLoop::addressOf(ConnId id) const {
    auto it = conns_.find(id);
    return it == conns_.end() ? std::string() : it->second.address;
}

void EventLoop::close(ConnId id) {
    auto it = conns_.find(id);
    if (it != conns_.end()) markClosing(id, it->second, "replaced by a new login of the same player");
}

void EventLoop::markClosing(ConnId id, Connection& c, const std::string& reason) {
    if (c.closing) return;
    c.closing = true;
    c.closeReason = reason;
    toClose_.push_back(id);
}

void EventLoop::flushClient(ConnId id, Connection& c) {
    size_t limit = static_cast<size_t>(std::min<uint64_t>(c.releasedEnd - c.outBase, c.out.size()));
    while (c.outPos < limit) {
        ssize_t n = ::send(c.fd, c.out.data() + c.outPos, limit - c.outPos, MSG_NOSIGNAL);
        if (n > 0) { c.outPos += static_cast<size_t>(n); continue; }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n < 0 && errno == EINTR) continue;
        markClosing(id, c, std::string("write error: ") + std::strerror(errno));
        return;
    }
    bool pending = c.outPos < limit;
    if (!pending && c.outPos > 0) {
        // Drop what went out; bytes waiting for a commit stay.
        c.out.erase(0, c.outPos);
        c.outBase += c.outPos;
        c.outPos = 0;
        if (c.out.empty() && c.out.capacity() > 64 * 1024) c.out.shrink_to_fit();  // after a burst, give the memory back
    }
    if (pending != c.writing) {
        c.writing = pending;
        updateInterest(id, c);
    }
}

void EventLoop::closeMarked() {
    TimePoint now = Clock::now();
    for (size_t i = 0; i < toClose_.size(); ++i) {  // onDisconnect may mark more
        ConnId id = toClose_[i];
        auto it = conns_.find(id);
        if (it == conns_.end()) continue;
        // The close and what it sets off are lines the connection's address caused.
        LogSource source(id, it->second.address);
        epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second.fd, nullptr);
        ::close(it->second.fd);
        logLine("conn %llu: closed (%s)", (unsigned long long)id, it->second.closeReason.c_str());
        if (auto count = perAddress_.find(it->second.address); count != perAddress_.end() && --count->second == 0)
            perAddress_.erase(count);
        conns_.erase(it);
        runCore([&] { core_->onDisconnect(id, now); });
        forgetLogSource(id);
    }
    toClose_.clear();
}

void EventLoop::sweepIdle(TimePoint now) {
    auto limit = seconds(config_.idleSeconds);
    for (auto& [id, c] : conns_) {
        if (c.closing) continue;
        if (!c.sawFrame && c.reader.buffered() == 0 && now - c.opened > limit)
            markClosing(id, c, "no request after connecting");
        else if (c.partialSince != TimePoint{} && now - c.partialSince > limit)
            markClosing(id, c, "half a frame held too long");
        else if (c.silenceLimit > 0 && !c.paused && now - c.lastHeard > seconds(c.silenceLimit))
            markClosing(id, c, "silent for longer than its keep-alive");
        else if (c.silenceLimit == 0 && c.sawFrame && !c.paused && now - c.lastHeard > limit)
            markClosing(id, c, "silent without being logged in");  // e.g. after a refused login
    }
    flushLogSummaries();
    forgetCalmAddresses(now);
    double period = std::min({config_.idleSeconds, config_.core.keepAliveFloorSeconds, 4.0}) / 4;
    nextSweep_ = now + seconds(period);
}

}  // namespace gridlark::server
