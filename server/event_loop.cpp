#include "server/event_loop.h"

#include "server/log.h"
#include "server/net_address.h"
#include "server/server_metrics.h"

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
constexpr uint64_t kWsListenTag = ~uint64_t{0} - 2;
constexpr uint64_t kTlsListenTag = ~uint64_t{0} - 3;

constexpr double kBurstSeconds = 5.0;  // a fresh connection may send this many seconds' worth at once


// Settings are fractional seconds, the clock arithmetic uses whole nanoseconds: 0.05 becomes
// 50,000,000.
std::chrono::nanoseconds seconds(double s) { return std::chrono::nanoseconds(static_cast<int64_t>(s * 1e9)); }

// Floor for the accept burst: with maxPerAddress at 8, an address still starts with an allowance
// of 64.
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
    for (Connection& c : slots_)
        if (c.id != 0) ::close(c.fd);
    for (int fd : {listen_, wsListen_, tlsListen_, signals_, epoll_, reserveFd_})
        if (fd >= 0) ::close(fd);
}

EventLoop::Connection* EventLoop::find(ConnId id) {
    size_t slot = connSlot(id);
    return slot < slots_.size() && slots_[slot].id == id && id != 0 ? &slots_[slot] : nullptr;
}

const EventLoop::Connection* EventLoop::find(ConnId id) const {
    return const_cast<EventLoop*>(this)->find(id);
}

// The watch is level-triggered: a descriptor with data left is reported again by the next wait, so
// the handlers may stop before they have emptied it.
bool EventLoop::addToEpoll(int fd, uint64_t tag, std::string& error) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = tag;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) == 0) return true;
    error = std::string("cannot watch a descriptor (epoll_ctl): ") + std::strerror(errno);
    return false;
}

bool EventLoop::listenOn(int port, int& fd, int& boundPort, std::string& error) {
    std::optional<SocketAddress> addr = parseIpAddress(config_.bind, port);
    if (!addr) {
        error = "--bind needs an IPv4 or IPv6 address, got " + config_.bind;
        return false;
    }
    fd = socket(addr->family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("cannot create the listening socket: ") + std::strerror(errno);
        return false;
    }
    int one = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0) {
        error = std::string("cannot set SO_REUSEADDR on the listening socket: ") + std::strerror(errno);
        return false;
    }
    if (bind(fd, addr->raw(), addr->length) != 0 || listen(fd, SOMAXCONN) != 0) {
        error = "cannot listen on " + hostPortText(*addr) + ": " + std::strerror(errno);
        return false;
    }
    addr->length = sizeof addr->storage;
    if (getsockname(fd, addr->raw(), &addr->length) != 0) {
        error = std::string("cannot read the listening address (getsockname): ") + std::strerror(errno);
        return false;
    }
    boundPort = portOf(*addr);
    return true;
}

bool EventLoop::start(std::string& error) {
    auto fail = [&error](const char* what) {
        error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) return fail("cannot create the event queue (epoll_create1)");
    int port = 0;
    if (!config_.tlsCertFile.empty() && !(tls_ = protocol::TlsContext::forServer(config_.tlsCertFile, config_.tlsKeyFile, error)))
        return false;
    if (config_.plainPort && !listenOn(config_.port, listen_, port, error)) return false;
    if (config_.wsPort && !listenOn(*config_.wsPort, wsListen_, wsPort_, error)) return false;
    if (tls_ && !listenOn(config_.tlsPort, tlsListen_, tlsPort_, error)) return false;
    boundPort_ = listen_ >= 0 ? port : tlsPort_;  // where the directory sends players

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

    if (listen_ >= 0 && !addToEpoll(listen_, kListenTag, error)) return false;
    if (!addToEpoll(signals_, kSignalTag, error)) return false;
    if (wsListen_ >= 0 && !addToEpoll(wsListen_, kWsListenTag, error)) return false;
    if (tlsListen_ >= 0 && !addToEpoll(tlsListen_, kTlsListenTag, error)) return false;
    if (writer_ && !addToEpoll(writer_->notifyFd(), kWriterTag, error)) return false;
    const std::string host = hostPortText(*parseIpAddress(config_.bind, 0));
    const std::string hostOnly = host.substr(0, host.rfind(':'));
    if (wsListen_ >= 0) logLine("WebSocket on %s:%d", hostOnly.c_str(), wsPort_);
    if (tlsListen_ >= 0) logLine("TLS on %s:%d", hostOnly.c_str(), tlsPort_);
    // Without a plain port the line names the TLS one: the port players connect to.
    if (listen_ >= 0) logLine("listening on %s:%d", hostOnly.c_str(), port);
    else logLine("listening on %s:%d (TLS only)", hostOnly.c_str(), tlsPort_);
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

bool EventLoop::reloadTls(std::string& error) {
    if (!tls_) return true;
    std::unique_ptr<protocol::TlsContext> renewed = protocol::TlsContext::forServer(config_.tlsCertFile, config_.tlsKeyFile, error);
    if (!renewed) return false;
    tls_ = std::move(renewed);  // each open connection holds a reference to the context it began with
    return true;
}

void EventLoop::handleEvents(const epoll_event* events, int n) {
    for (int i = 0; i < n; ++i) {
        uint64_t tag = events[i].data.u64;
        if (tag == kListenTag) { acceptClients(listen_, Door::Plain); continue; }
        if (tag == kWsListenTag) { acceptClients(wsListen_, Door::WebSocket); continue; }
        if (tag == kTlsListenTag) { acceptClients(tlsListen_, Door::Tls); continue; }
        if (tag == kSignalTag) { readSignals(); continue; }
        if (tag == kWriterTag) {
            releaseCommitted();
            TimePoint now = Clock::now();
            runCore([&] { core_->onStoreAnswers(now); });
            continue;
        }
        Connection* found = find(tag);
        if (!found || found->closing) continue;
        Connection& c = *found;
        if (events[i].events & EPOLLOUT) flushClient(tag, c);
        if (c.paused && (events[i].events & (EPOLLHUP | EPOLLERR)))  // reported even while not read
            markClosing(tag, c, "closed by the client");
        else if (!c.paused && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)))
            readClient(tag, c);
    }
}

// Input that waits in the sockets is read before the turn clocks fire: after the process was
// stopped or starved (between its wait and its timers, or by a round that took long), a move
// that reached the host in time counts. Reads without blocking until a batch is not full.
void EventLoop::readEverythingWaiting(std::vector<epoll_event>& events) {
    for (int rounds = 0; rounds < 64; ++rounds) {
        int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 0);
        if (n > 0) handleEvents(events.data(), n);
        if (n < static_cast<int>(events.size())) return;
    }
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
        if (n > 0) handleEvents(events.data(), n);
        TimePoint now = Clock::now();
        if (auto due = core_->nextDeadline(); n < 0 || n == static_cast<int>(events.size()) || (due && *due <= now))
            readEverythingWaiting(events);
        resumePaused(now);
        runCore([&] { core_->onTimers(now); });
        if (draining_) checkDrain(now);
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
    logLine("stopping: %zu connections, %zu rooms", open_, core_->roomCount());
    runCore([&] { core_->refuseWaitingLogins("the server is stopping: try again"); });
    releaseRound(core_->commitWrites());
    if (writer_ && !held_.empty()) {
        // The last answers go out once their writes are resolved, as long as the deadline allows.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(drainDeadline_ - Clock::now());
        writer_->waitResolvedFor(held_.rbegin()->first, std::max(left, std::chrono::milliseconds(2000)));
        releaseCommitted();
    }
}

void EventLoop::endRound(TimePoint woke) {
    ServerMetrics& m = serverMetrics();
    const TimePoint end = Clock::now();
    m.loopRoundSeconds.observe(std::chrono::duration<double>(end - woke).count());
    m.lastRoundNanos.store(std::chrono::duration_cast<std::chrono::nanoseconds>(end.time_since_epoch()).count(),
                           std::memory_order_relaxed);
    m.connections.set(static_cast<int64_t>(open_));
    m.roundsAwaitingCommit.set(static_cast<int64_t>(held_.size()));
}

void EventLoop::readSignals() {
    signalfd_siginfo info{};
    while (::read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        TimePoint now = Clock::now();
        if (info.ssi_signo == SIGHUP) {
            logLine("SIGHUP: reloading the key files");
            if (reload_) reload_();
        } else if (info.ssi_signo == SIGTERM && !draining_) {
            beginDrain(now, seconds(config_.drainSeconds));
        } else {
            // SIGINT, or a second SIGTERM: settle what runs now and stop.
            beginDrain(now, std::chrono::nanoseconds(0));
        }
    }
}

void EventLoop::beginDrain(TimePoint now, std::chrono::nanoseconds allowed) {
    TimePoint deadline = now + allowed;
    if (draining_ && deadline >= drainDeadline_) return;
    if (!draining_)
        logLine("draining: no new games; running ones may finish for %.0f s", std::chrono::duration<double>(allowed).count());
    else
        logLine("draining hurried: what still runs is settled now");
    draining_ = true;
    serverMetrics().draining = true;
    drainDeadline_ = deadline;
    core_->setDraining(true);
    // With the database away the last writes are given up at the deadline, so the stop keeps it.
    if (writer_) writer_->setGiveUpAt(std::chrono::steady_clock::now() + allowed);
    checkDrain(now);
}

void EventLoop::checkDrain(TimePoint now) {
    if (core_->runningGames() > 0 && now < drainDeadline_) return;
    runCore([&] { core_->cancelRunningGames(now); });
    stop_ = true;
}

void EventLoop::setTick(double secs, std::function<void()> tick) {
    tick_ = std::move(tick);
    tickEvery_ = seconds(secs);
    // The first tick is due at once; later ones count from the end of the pass's timer work, so
    // missed ticks are not made up.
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
    for (ConnId id : touched_)
        if (Connection* c = find(id)) c->waitsForWrite = true;
}

void EventLoop::releaseRound(uint64_t round) {
    uint64_t done = writer_ ? writer_->resolved() : 0;
    for (ConnId id : dirty_) {
        Connection* found = find(id);
        if (!found) continue;
        Connection& c = *found;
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
    uint64_t done = writer_->resolved();
    while (!held_.empty() && held_.begin()->first <= done) {
        for (auto [id, end] : held_.begin()->second) releaseUpTo(id, end);
        held_.erase(held_.begin());
    }
}

void EventLoop::releaseUpTo(ConnId id, uint64_t end) {
    Connection* found = find(id);
    if (!found || found->closing) return;
    Connection& c = *found;
    if (end > c.releasedEnd) c.releasedEnd = end;
    if (!c.writing) flushClient(id, c);
}

void EventLoop::acceptClients(int listenFd, Door door) {
    for (int burst = 0; burst < 256; ++burst) {
        SocketAddress a;
        a.length = sizeof a.storage;
        int fd = accept4(listenFd, a.raw(), &a.length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE) {
                // Out of descriptors: take the waiting client off the queue and refuse it.
                ::close(reserveFd_);
                int extra = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                if (extra >= 0) ::close(extra);
                reserveFd_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
                // No address is known here: these lines share a budget of their own, so a flood
                // of connections costs a summary a second, not a line each.
                LogSource source(0, "(accept)");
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
        if (outputHeld_ > config_.output.totalBytes / 10 * 9) {
            ::close(fd);
            ++outputCounts_.refusedForMemory;
            logLine("refused a connection from %s: %zu bytes of output held", hostPortText(a).c_str(), outputHeld_);
            continue;
        }
        if (open_ >= config_.maxClients || (freeSlots_.empty() && slots_.size() >= kMaxConnSlots)) {
            ::close(fd);
            serverMetrics().refusedMaxClients.add();
            logLine("refused a connection from %s: %zu clients connected", hostPortText(a).c_str(), open_);
            continue;
        }
        if (auto held = perAddress_.find(address); held != perAddress_.end() && held->second >= config_.maxPerAddress) {
            ::close(fd);
            serverMetrics().refusedPerAddress.add();
            logLine("refused a connection from %s: %zu held from there already", address.c_str(), held->second);
            continue;
        }
        acceptOne(fd, address, hostPortText(a), door);
    }
}

// A token bucket per address: as many connections at once as it may hold, then the rate.
bool EventLoop::admitFrom(const std::string& address, TimePoint now) {
    if (config_.acceptRate <= 0) return true;
    const double burst = static_cast<double>(std::max(config_.maxPerAddress, kMinAcceptBurst));
    // An address not seen lately starts with a full allowance; for a known one try_emplace leaves
    // the entry as it is.
    AcceptAllowance& a = accepts_.try_emplace(address, AcceptAllowance{burst, now}).first->second;
    // With a burst of 64 and a rate of 10, an address that used up its allowance gets one
    // connection back every 0.1 s, and never holds more than 64. A refused try costs nothing, so
    // retrying does not prolong the wait.
    a.connections = std::min(burst, a.connections + std::chrono::duration<double>(now - a.refilled).count() * config_.acceptRate);
    a.refilled = now;
    if (a.connections < 1.0) return false;
    a.connections -= 1.0;
    return true;
}

// An address whose allowance is back to full needs no entry: a new one starts full.
void EventLoop::forgetCalmAddresses(TimePoint now) {
    const double burst = static_cast<double>(std::max(config_.maxPerAddress, kMinAcceptBurst));
    // With 44 left, a burst of 64 and a rate of 10, the entry goes after two quiet seconds. This
    // keeps the map from growing with each address that ever connected.
    std::erase_if(accepts_, [&](const auto& entry) {
        const AcceptAllowance& a = entry.second;
        return a.connections + std::chrono::duration<double>(now - a.refilled).count() * config_.acceptRate >= burst;
    });
}

void EventLoop::acceptOne(int fd, const std::string& address, const std::string& peer, Door door) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // only latency, nothing breaks without it
    // The kernel would let a reader that stopped hold megabytes of its memory.
    if (int size = config_.output.sendBufferBytes; size > 0) setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    size_t slot = slots_.size();
    if (!freeSlots_.empty()) slot = freeSlots_.back();
    ConnId id = makeConnId(nextSerial_, slot);
    LogSource source(id, address);
    std::unique_ptr<protocol::TlsStream> tls;
    if (door == Door::Tls && !(tls = std::make_unique<protocol::TlsStream>(*tls_))->ok()) {
        ::close(fd);
        logLine("refused a connection from %s: %s", peer.c_str(), tls->error().c_str());
        return;
    }
    std::string error;
    if (!addToEpoll(fd, id, error)) {
        ::close(fd);
        logLine("refused a connection from %s: %s", peer.c_str(), error.c_str());
        return;
    }
    ++nextSerial_;
    if (slot == slots_.size()) slots_.emplace_back();
    else freeSlots_.pop_back();
    ++open_;
    Connection& c = slots_[slot];
    c.id = id;
    c.fd = fd;
    c.peer = peer;
    c.address = address;
    c.opened = c.lastHeard = c.refilled = Clock::now();
    c.requests = config_.requestRate * kBurstSeconds;
    if (door == Door::WebSocket) {
        c.ws = std::make_unique<WsLink>(FrameReader::kMaxBufferedBytes);
        c.tlsUndecided = tls_ != nullptr;
    }
    c.tls = std::move(tls);
    ++perAddress_[address];
    const char* by = door == Door::WebSocket ? " (WebSocket)" : door == Door::Tls ? " (TLS)" : "";
    logLine("conn %llu: opened from %s%s", connNumber(id), peer.c_str(), by);
}

void EventLoop::readClient(ConnId id, Connection& c) {
    char buf[kReadChunk];
    for (int round = 0; round < 4 && !c.closing; ++round) {
        ssize_t n = recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            c.lastHeard = Clock::now();
            if (!takeInput(id, c, buf, static_cast<size_t>(n))) return;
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

// Hands what was read to the frame reader: as it is, out of its TLS records, out of its
// WebSocket messages, or out of WebSocket messages inside TLS records. False when the
// connection ends here.
bool EventLoop::takeInput(ConnId id, Connection& c, const char* data, size_t len) {
    if (c.tlsUndecided && !decideWsTls(id, c, data[0])) return false;
    if (c.tls) {
        if (!takeTlsInput(id, c, data, len)) return false;
        if (!c.ws) {
            c.reader.feed(tlsPlain_.data(), tlsPlain_.size());
            return !c.closing;
        }
        return tlsPlain_.empty() ? !c.closing : takeWsInput(id, c, tlsPlain_.data(), tlsPlain_.size());
    }
    if (!c.ws) {
        c.reader.feed(data, len);
        return true;
    }
    return takeWsInput(id, c, data, len);
}

// On the WebSocket port of a server with a certificate a browser may come with wss:// (TLS,
// whose first record is a handshake) or with ws:// (an upgrade request, plain text).
bool EventLoop::decideWsTls(ConnId id, Connection& c, char first) {
    c.tlsUndecided = false;
    constexpr char kTlsHandshakeRecord = 0x16;
    if (first != kTlsHandshakeRecord) return true;
    c.tls = std::make_unique<protocol::TlsStream>(*tls_);
    if (!c.tls->ok()) {
        markClosing(id, c, c.tls->error());
        return false;
    }
    LogSource source(id, c.address);
    logLine("conn %llu: WebSocket over TLS", connNumber(id));
    return true;
}

bool EventLoop::takeWsInput(ConnId id, Connection& c, const char* data, size_t len) {
    std::string payloads, out, error;
    bool ok = c.ws->receive(data, len, payloads, out, error);
    if (!ok || c.ws->finished()) {
        // The last word (a refusal, a close) goes out when nothing older is still queued.
        if (!out.empty() && c.outPos == c.out.size() && sealForWire(c, out))
            ::send(c.fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        markClosing(id, c, ok ? "closed by the client" : error);
        return false;
    }
    if (!out.empty()) queueSealed(id, c, out);
    c.reader.feed(payloads.data(), payloads.size());
    return !c.closing;
}

// The records read are opened into tlsPlain_; the handshake's answers go out like any output,
// in order.
bool EventLoop::takeTlsInput(ConnId id, Connection& c, const char* data, size_t len) {
    tlsPlain_.clear();
    tlsWire_.clear();
    bool ok = c.tls->receive(data, len, tlsPlain_, tlsWire_);
    if (!ok || c.tls->peerClosed()) {
        // The alert that says why goes out when nothing older is still queued.
        if (!tlsWire_.empty() && c.outPos == c.out.size()) ::send(c.fd, tlsWire_.data(), tlsWire_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        markClosing(id, c, ok ? "closed by the client" : c.tls->error());
        return false;
    }
    if (!tlsWire_.empty()) queueOutput(id, c, tlsWire_);
    return !c.closing;
}

// Turns plain bytes into what goes on the wire: TLS records on a TLS connection, else as they
// are. False when the TLS session can send no more.
bool EventLoop::sealForWire(Connection& c, std::string& bytes) {
    if (!c.tls) return true;
    tlsWire_.clear();
    if (!c.tls->send(bytes.data(), bytes.size(), tlsWire_)) return false;
    bytes.swap(tlsWire_);
    return true;
}

void EventLoop::queueSealed(ConnId id, Connection& c, const std::string& bytes) {
    if (!c.tls) {
        queueOutput(id, c, bytes);
        return;
    }
    tlsWire_.clear();
    if (c.tls->send(bytes.data(), bytes.size(), tlsWire_)) queueOutput(id, c, tlsWire_);
    else markClosing(id, c, c.tls->error());
}

void EventLoop::drainFrames(ConnId id, Connection& c) {
    Frame& frame = frame_;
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
    bool partial = c.reader.buffered() > 0 || (c.ws && c.ws->midMessage());
    if (!partial || c.paused) c.partialSince = TimePoint{};
    else if (c.partialSince == TimePoint{}) c.partialSince = now;
}

void EventLoop::refillRequests(Connection& c, TimePoint now) {
    double burst = config_.requestRate * kBurstSeconds;
    c.requests = std::min(burst, c.requests + std::chrono::duration<double>(now - c.refilled).count() * config_.requestRate);
    c.refilled = now;
    // Half of the burst must be back before the throttled period ends: at 20 a second that is 50
    // requests, so short pauses alone do not reset the clock.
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
        logLine("conn %llu: over %.0f requests a second, read more slowly", connNumber(id), config_.requestRate);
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
        Connection* found = find(id);
        if (!found || found->closing) continue;
        Connection& c = *found;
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
    // With neither flag set, epoll still reports hang-ups and errors, which run() relies on for
    // paused clients.
    ev.events = (c.paused ? 0u : EPOLLIN) | (c.writing ? EPOLLOUT : 0u);
    ev.data.u64 = id;
    if (epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &ev) == 0) return true;
    markClosing(id, c, std::string("cannot watch the connection (epoll_ctl): ") + std::strerror(errno));
    return false;
}

void EventLoop::send(ConnId id, const std::string& bytes) {
    Connection* found = find(id);
    if (!found || found->closing) return;
    Connection& c = *found;
    if (!c.ws) {
        queueSealed(id, c, bytes);
    } else {
        std::string framed;
        if (c.ws->wrap(bytes, framed)) queueSealed(id, c, framed);
    }
    if (!c.closing) touched_.push_back(id);
}

// Output goes out at the end of the round (or after its round's commit).
void EventLoop::queueOutput(ConnId id, Connection& c, const std::string& bytes) {
    if (overHardLimit(c.out.size() - c.outPos, bytes.size(), config_.output)) {
        ++outputCounts_.overHardLimit;
        markClosing(id, c, "output over the hard limit (the client stopped reading)");
        return;
    }
    if (outputHeld_ + bytes.size() > config_.output.totalBytes) {
        shedForMemory();
        if (c.closing) return;
    }
    if (!c.dirty) {
        c.dirty = true;
        dirty_.push_back(id);
    }
    c.out.append(bytes);
    outputHeld_ += bytes.size();
}

// Over the overall bound: the connections holding the most output go first, until a quarter
// of the bound is free again.
void EventLoop::shedForMemory() {
    std::vector<std::pair<size_t, ConnId>> holders;
    for (Connection& c : slots_)
        if (c.id != 0 && !c.closing && c.out.size() > c.outPos) holders.emplace_back(c.out.size() - c.outPos, c.id);
    std::sort(holders.begin(), holders.end(), std::greater<>());
    const size_t target = config_.output.totalBytes / 4 * 3;
    for (auto [bytes, id] : holders) {
        if (outputHeld_ <= target) break;
        ++outputCounts_.shedForMemory;
        markClosing(id, *find(id), "shed: the server's output memory is full and it held the most");
    }
}

void EventLoop::watchOutput(ConnId id, Connection& c, TimePoint now) {
    if (const char* reason = c.outputWatch.check(c.out.size() - c.outPos, config_.output, now)) {
        ++(c.out.size() - c.outPos > config_.output.hardBytes ? outputCounts_.overHardLimit : outputCounts_.overSoftLimit);
        markClosing(id, c, reason);
    }
}

void EventLoop::setSilenceLimit(ConnId id, double seconds) {
    if (Connection* c = find(id)) c->silenceLimit = seconds;
}

std::string EventLoop::addressOf(ConnId id) const {
    const Connection* c = find(id);
    return c ? c->address : std::string();
}

void EventLoop::close(ConnId id) { close(id, "replaced by a new login of the same player"); }

void EventLoop::close(ConnId id, const std::string& reason) {
    if (Connection* c = find(id)) markClosing(id, *c, reason);
}

void EventLoop::markClosing(ConnId id, Connection& c, const std::string& reason) {
    if (c.closing) return;
    c.closing = true;
    c.closeReason = reason;
    toClose_.push_back(id);
    // Nothing more goes out to it: its output is given back now.
    outputHeld_ -= c.out.size() - c.outPos;
    c.out.clear();
    c.out.shrink_to_fit();
    c.outPos = 0;
}

void EventLoop::flushClient(ConnId id, Connection& c) {
    size_t limit = static_cast<size_t>(std::min<uint64_t>(c.releasedEnd - c.outBase, c.out.size()));
    while (c.outPos < limit) {
        ssize_t n = ::send(c.fd, c.out.data() + c.outPos, limit - c.outPos, MSG_NOSIGNAL);
        if (n > 0) {
            c.outPos += static_cast<size_t>(n);
            outputHeld_ -= static_cast<size_t>(n);
            continue;
        }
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
    if (c.out.size() > c.outPos) watchOutput(id, c, Clock::now());
}

void EventLoop::closeMarked() {
    TimePoint now = Clock::now();
    for (size_t i = 0; i < toClose_.size(); ++i) {  // onDisconnect may mark more
        ConnId id = toClose_[i];
        Connection* c = find(id);
        if (!c) continue;
        // The close and what it sets off are lines the connection's address caused.
        LogSource source(id, c->address);
        // The line first: a peer that sees the close finds its reason logged already.
        logLine("conn %llu: closed (%s)", connNumber(id), c->closeReason.c_str());
        epoll_ctl(epoll_, EPOLL_CTL_DEL, c->fd, nullptr);
        ::close(c->fd);
        if (auto count = perAddress_.find(c->address); count != perAddress_.end() && --count->second == 0)
            perAddress_.erase(count);
        *c = Connection{};  // frees its buffers; the id no longer finds it
        --open_;
        runCore([&] { core_->onDisconnect(id, now); });
        freeSlots_.push_back(connSlot(id));  // only now: nothing of this connection is in flight
        forgetLogSource(id);
    }
    toClose_.clear();
}

void EventLoop::sweepIdle(TimePoint now) {
    auto limit = seconds(config_.idleSeconds);
    for (Connection& c : slots_) {
        if (c.id == 0 || c.closing) continue;
        ConnId id = c.id;
        watchOutput(id, c, now);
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
