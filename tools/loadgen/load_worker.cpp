#include "tools/loadgen/load_worker.h"

#include "tools/loadgen/lookup_client.h"

#include <sys/random.h>

#include "server/cluster_keys.h"
#include "protocol/JsonEnd.h"

#include <arpa/inet.h>
#include <cJSON.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace gridlark::loadgen {

namespace {

// Text that does not parse leaves root null; cJSON finds nothing in a null object, so the getters
// then give an empty string or -1, as they do for a missing field or a wrong type.
struct Json {
    explicit Json(const std::string& text) : root(cJSON_ParseWithLength(text.data(), text.size()), cJSON_Delete) {}
    std::string str(const char* k) const {
        const cJSON* i = cJSON_GetObjectItemCaseSensitive(root.get(), k);
        return cJSON_IsString(i) ? i->valuestring : "";
    }
    int num(const char* k) const {
        const cJSON* i = cJSON_GetObjectItemCaseSensitive(root.get(), k);
        return cJSON_IsNumber(i) ? i->valueint : -1;
    }
    std::unique_ptr<cJSON, void (*)(cJSON*)> root;
};

// due_ and measureFromNs_ hold times in this form. It counts from the steady clock's epoch, so
// main must derive its value from the same clock.
int64_t nanos(TimePoint t) { return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count(); }

}  // namespace

// Table codes come from this seed: loadgen processes started in the same millisecond (several
// against one cluster) must not pick the same tables, or their rooms would mix.
static uint64_t seedFromKernel() {
    uint64_t seed = 0;
    // On a failed or short read the clock is mixed with the process id in the upper 32 bits, so
    // processes reading the same clock value still differ.
    if (getrandom(&seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed))
        seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (static_cast<uint64_t>(getpid()) << 32);
    return seed;
}

LoadWorker::LoadWorker(const LoadOptions& options, int index, int rooms, std::atomic<int>& roomsReady,
                       std::atomic<int>& roomsPlaying)
    : options_(options), index_(index), roomsReady_(roomsReady), roomsPlaying_(roomsPlaying),
      rng_(0x9E3779B97F4A7C15ull * static_cast<uint64_t>(index + 1) ^ seedFromKernel()) {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (!options.tlsCaFile.empty()) {
        std::string error;
        tls_ = gridlark::protocol::TlsContext::forClient(options.tlsCaFile, error);
        if (!tls_) {
            fail(error.c_str());
            setupFailed_ = true;
        }
    }
    // The next due move wakes the thread through this timer: no polling between moves.
    timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kTimerTag;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, timer_, &ev);
    int tableBase = static_cast<int>((rng_ >> 20) % 100000) * 1000 + 1000000 * (index + 1);
    rooms_.resize(static_cast<size_t>(rooms));
    for (int r = 0; r < rooms; ++r) {
        rooms_[r].table = tableBase + r;
        // Matched seats arrive together, so the look-up is asked once per room, for the pool of
        // its table as the game names it (or for none, to spread the rooms by load).
        const std::string pool =
            options.lookupNamesPool ? server::poolName(server::tableFee(rooms_[r].table), options.seats) : "";
        rooms_[r].host = options.lookup.empty() ? options.host : lookUpInstance(options.lookup, options.lookupKey, pool);
        for (int s = 0; s < options.seats; ++s) {
            Conn c;
            c.room = r;
            c.seat = s;
            rooms_[r].conns.push_back(static_cast<int>(conns_.size()));
            conns_.push_back(std::move(c));
        }
    }
}

LoadWorker::~LoadWorker() {
    for (auto& c : conns_)
        if (c.fd >= 0) ::close(c.fd);
    ::close(timer_);
    ::close(epoll_);
}

uint64_t LoadWorker::nextRandom() {
    rng_ = rng_ * 6364136223846793005ull + 1442695040888963407ull;
    return rng_ >> 33;
}

void LoadWorker::pushDue(int64_t atNs, int room) {
    due_.push({atNs, room});
    armTimer();
}

// Sets the timer to the earliest due time, when that moved.
void LoadWorker::armTimer() {
    int64_t next = due_.empty() ? 0 : std::max<int64_t>(due_.top().first, 1);
    if (next == armedFor_) return;
    armedFor_ = next;
    itimerspec spec{};
    spec.it_value.tv_sec = next / 1000000000;
    spec.it_value.tv_nsec = next % 1000000000;
    timerfd_settime(timer_, TFD_TIMER_ABSTIME, &spec, nullptr);
}

// Every failure counts towards the exit status, but a worker prints its first five only, so a dead
// server does not flood the output.
void LoadWorker::fail(const char* what) {
    ++totals_.failures;
    if (totals_.failures <= 5) std::fprintf(stderr, "loadgen worker %d: %s\n", index_, what);
}

std::vector<std::string> LoadWorker::roomHosts() const {
    std::vector<std::string> hosts;
    for (const RoomState& r : rooms_) hosts.push_back(r.host);
    return hosts;
}

void LoadWorker::openConnections(TimePoint now) {
    (void)now;
    // At most 50 connects start per pass of run(), so sockets already open are served in between.
    // The loop header advances opened_ on a failure too: that seat is skipped, not retried.
    for (int burst = 0; burst < 50 && opened_ < conns_.size(); ++burst, ++opened_) {
        Conn& c = conns_[opened_];
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(options_.port));
        if (inet_pton(AF_INET, rooms_[c.room].host.c_str(), &a.sin_addr) != 1) {
            fail("no address for the room (the look-up failed)");
            setupFailed_ = true;
            continue;
        }
        c.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        int one = 1;
        // Without this, Nagle's algorithm could hold back small frames and add to the measured
        // latency.
        setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // A non-blocking connect normally reports EINPROGRESS; its real outcome is read in run()
        // once the socket turns writable.
        if (connect(c.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) {
            fail("connect failed");
            setupFailed_ = true;
            continue;
        }
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLOUT;
        // The index identifies the connection when its event comes back, and flush() must set the
        // same value again, as a modification replaces it.
        ev.data.u64 = opened_;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd, &ev);
    }
}

// Sends what the socket accepts and keeps the rest in c.out. EPOLLOUT stays armed only while bytes
// remain: an idle socket is nearly always writable, so epoll_wait would otherwise return at once
// on each pass. A send error just ends the loop; the read side notices the broken connection.
void LoadWorker::flush(Conn& c) {
    while (!c.out.empty()) {
        ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (n <= 0) break;
        c.out.erase(0, static_cast<size_t>(n));
    }
    epoll_event ev{};
    ev.events = EPOLLIN | (c.out.empty() ? 0u : EPOLLOUT);
    ev.data.u64 = static_cast<uint64_t>(&c - conns_.data());
    epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &ev);
}

void LoadWorker::queue(Conn& c, const std::string& bytes) {
    if (!c.tls) {
        c.out += bytes;
        return;
    }
    if (!c.tls->send(bytes.data(), bytes.size(), c.out)) fail("TLS write failed");
}

// What was read, opened when the link is TLS (the handshake's answers go out); false on failure.
bool LoadWorker::takeInput(Conn& c, const char* data, size_t length) {
    if (!c.tls) {
        c.in.append(data, length);
        return true;
    }
    tlsWire_.clear();
    if (!c.tls->receive(data, length, c.in, tlsWire_)) return false;
    if (!tlsWire_.empty()) {
        c.out += tlsWire_;
        flush(c);
    }
    return true;
}

void LoadWorker::sendLogin(Conn& c) {
    std::string name = "load" + std::to_string(index_) + "x" + std::to_string(&c - conns_.data());
    if (tls_) {  // the handshake first; the login waits in the stream until it is done
        c.tls = std::make_unique<gridlark::protocol::TlsStream>(*tls_, rooms_[c.room].host);
        if (!c.tls->ok() || !c.tls->start(c.out)) fail("TLS set-up failed");
    }
    queue(c, "0000{\"userName\":\"" + name + "\",\"playertimestamp\":\"2017-03-03T9:5:0.000Z\",\"playername\":\"" + name +
             "\",\"isRegistration\":1,\"isGuest\":0,\"playerfacebookid\":\"\",\"playerimageurl\":\"gamePlayer3.png\","
             "\"playersignature\":\"x\",\"playerscore\":50000,\"playerkeepalive\":6,\"playerrecoverytime\":0,"
             "\"playerlinecolor\":\"#FFFFFF\",\"playergameplayed\":0,\"playergamewin\":0,\"playeractive\":0,"
             "\"playervirtual\":0,\"playerdevicetoken\":\"device-" + name + "\",\"playergametitle\":\"gridlark\",\"playergamedesc\":\"\","
             "\"playergamepackage\":\"com.vexmoor.zone\",\"playergameplatform\":\"IOS\",\"playergameversion\":\"1.0\"}");
    c.step = Step::LoggingIn;
    flush(c);
}

void LoadWorker::sendHeaded(Conn& c, int code, const std::string& json) {
    char head[15];
    std::snprintf(head, sizeof head, "%02d00%-10d", code, c.session);
    queue(c, std::string(head, 14) + json);
    flush(c);
}

void LoadWorker::matchNextSeat(RoomState& room) {
    if (room.subscribed >= options_.seats) return;
    Conn& c = conns_[room.conns[room.subscribed]];
    if (c.step != Step::Idle) return;  // not logged in yet; its login answer calls back here
    c.step = Step::Matching;
    sendHeaded(c, 4, "{\"minuser\":1,\"maxuser\":" + std::to_string(options_.seats) +
                         ",\"maxpreferred\":false,\"goldenroom\":" + std::to_string(room.table) + "}");
}

// The first seat asks on behalf of the room, both for the first game and after each restart pause.
void LoadWorker::startGame(RoomState& room) {
    sendHeaded(conns_[room.conns[0]], 9, "{\"roomid\":\"" + room.id + "\"}");
}

void LoadWorker::onReadable(int index, TimePoint now) {
    Conn& c = conns_[index];
    char buf[16384];
    for (;;) {
        ssize_t n = recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            if (!takeInput(c, buf, static_cast<size_t>(n))) {
                fail(c.tls->error().c_str());
                return;
            }
            if (static_cast<size_t>(n) == sizeof buf) continue;
            break;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        fail("connection closed by the server");
        if (!rooms_[c.room].playing) setupFailed_ = true;
        epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
        ::close(c.fd);
        c.fd = -1;
        return;
    }
    size_t start = 0;
    while (c.in.size() - start > 4) {
        gridlark::protocol::JsonEnd scanner;
        size_t pos = start + 4;
        auto st = scanner.scan(c.in.data(), c.in.size(), pos);
        if (st == gridlark::protocol::JsonEnd::Status::NeedMore) break;
        if (st == gridlark::protocol::JsonEnd::Status::Bad) {
            fail("unreadable frame from the server");
            c.in.clear();
            return;
        }
        onMessage(index, c.in[start], c.in[start + 1] - '0', c.in[start + 2] - '0',
                  c.in.substr(start + 4, pos - start - 4), now);
        start = pos;
    }
    c.in.erase(0, start);
}

void LoadWorker::onMessage(int index, char kind, int code, int result, const std::string& json, TimePoint now) {
    Conn& c = conns_[index];
    RoomState& room = rooms_[c.room];
    if (kind == '2' && code == 8) return onMoveNotice(room, c, json, now);
    Json j(json);
    if (kind == '1' && code == 0) {
        if (result != 0) return fail("login refused");
        c.session = j.num("playersessionid");
        c.playerId = j.str("playerid");
        c.step = Step::Idle;
        if (room.subscribed == c.seat) matchNextSeat(room);
    } else if (kind == '1' && code == 4) {
        if (c.seat == 0 && result != 0) {
            c.step = Step::Creating;
            sendHeaded(c, 6, "{\"roomowner\":\"load\",\"turntime\":10,\"maxuser\":" + std::to_string(options_.seats) +
                                 ",\"minuser\":2,\"isactive\":0,\"creationdate\":\"load\",\"turnindex\":0,\"goldenroom\":" +
                                 std::to_string(room.table) + "}");
        } else if (result == 0 && j.str("roomid") == room.id) {
            c.step = Step::Subscribing;
            sendHeaded(c, 5, "{\"roomid\":\"" + room.id + "\",\"playerid\":\"" + c.playerId + "\"}");
        } else {
            // Say which seat and what came back: a setup that fails here is otherwise unreadable.
            const std::string what = "matchmaking found no room or another room (seat " + std::to_string(c.seat) +
                                     ", table " + std::to_string(room.table) + ", result " + std::to_string(result) +
                                     ", room " + j.str("roomid") + ", expected " + room.id + ")";
            fail(what.c_str());
            setupFailed_ = true;
        }
    } else if (kind == '2' && code == 1) {
        room.id = j.str("roomid");
        c.step = Step::Joining;
        sendHeaded(c, 2, "{\"roomid\":\"" + room.id + "\",\"goldenroom\":" + std::to_string(room.table) + "}");
    } else if (kind == '1' && code == 2) {
        c.step = Step::Subscribing;
        sendHeaded(c, 5, "{\"roomid\":\"" + room.id + "\",\"playerid\":\"" + c.playerId + "\"}");
    } else if (kind == '1' && code == 5) {
        if (j.str("playerid") != c.playerId) return;  // a newcomer announced to an earlier seat
        c.step = Step::Playing;
        ++room.subscribed;
        if (room.subscribed < options_.seats) return matchNextSeat(room);
        room.ready = true;
        roomsReady_.fetch_add(1);
        if (firstStartsScheduled_) startGame(room);  // a late room: the warm-up has begun
    } else if (kind == '2' && code == 4) {
        if (c.seat != 0) return;
        room.playing = true;
        room.board.clear();
        room.turn = j.num("nextturnindex");
        room.awaiting = false;
        if (!room.counted) {
            room.counted = true;
            roomsPlaying_.fetch_add(1);
        }
        double interval = 1.0 / options_.movesPerRoom;
        auto jitter = std::chrono::nanoseconds(static_cast<int64_t>(interval * 1e9 * (double)(nextRandom() % 1000) / 1000.0));
        room.nextMoveAt = now + jitter;
        pushDue(nanos(room.nextMoveAt), c.room);
    } else if (kind == '1' && (code == 8 || code == 9)) {
        ++totals_.refused;
        if (code == 8) {
            room.awaiting = false;
            pushDue(nanos(now), c.room);
        }
    } else if (kind == '2' && code == 2) {
        fail("a player was removed from a room");
    }
}

void LoadWorker::onMoveNotice(RoomState& room, Conn& c, const std::string& json, TimePoint now) {
    if (!room.awaiting) {
        if (c.seat == 0) fail("move notice that nobody here sent (a turn ran out?)");
        return;
    }
    if (c.seat != room.turn && room.sentAt >= TimePoint(std::chrono::nanoseconds(measureFromNs_))) {
        // A game's last move waits for the game's records to commit: a tail of its own.
        bool ending = json.find("-1111-") != std::string::npos;
        (ending ? totals_.endingLatencyMicros : totals_.latencyMicros)
            .push_back(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(now - room.sentAt).count()));
    }
    if (++room.pendingSeen < options_.seats) return;
    Json j(json);
    std::string data = j.str("movedata");
    if (data.rfind(room.pendingMove, 0) != 0) fail("move notice for another line");
    ++totals_.movesConfirmed;
    room.awaiting = false;
    int done = 0;
    room.board.apply(room.pendingMove[0] == 'H', room.pendingMove[2] - '0', room.pendingMove[4] - '0', room.turn, done);
    room.turn = j.num("nextturnindex");
    if (data.find("-1111-") != std::string::npos) {
        ++totals_.gamesFinished;
        room.playing = false;
        room.startDue = true;
        double pause = options_.restartSeconds * static_cast<double>(nextRandom() % 1000) / 1000.0;
        pushDue(nanos(now) + static_cast<int64_t>(pause * 1e9), static_cast<int>(&room - rooms_.data()));
        return;
    }
    auto interval = std::chrono::nanoseconds(static_cast<int64_t>(1e9 / options_.movesPerRoom));
    room.nextMoveAt = std::max(now, room.sentAt + interval);
    pushDue(nanos(room.nextMoveAt), static_cast<int>(&room - rooms_.data()));
}

void LoadWorker::sendMoves(TimePoint now) {
    while (!due_.empty() && due_.top().first <= nanos(now)) {
        int r = due_.top().second;
        due_.pop();
        RoomState& room = rooms_[r];
        if (room.startDue) {
            room.startDue = false;
            startGame(room);
            continue;
        }
        if (!room.playing || room.awaiting) continue;
        std::vector<std::string> free;
        for (int row = 0; row <= gridlark::server::Board::kRows; ++row)
            for (int col = 0; col < gridlark::server::Board::kCols; ++col)
                if (!room.board.hline(row, col)) free.push_back("H-" + std::to_string(row) + "-" + std::to_string(col));
        for (int row = 0; row < gridlark::server::Board::kRows; ++row)
            for (int col = 0; col <= gridlark::server::Board::kCols; ++col)
                if (!room.board.vline(row, col)) free.push_back("V-" + std::to_string(row) + "-" + std::to_string(col));
        if (free.empty()) continue;
        room.pendingMove = free[nextRandom() % free.size()];
        Conn& mover = conns_[room.conns[room.turn]];
        room.awaiting = true;
        room.pendingSeen = 0;
        room.sentAt = now;
        ++totals_.movesSent;
        sendHeaded(mover, 8, "{\"moveData\":\"" + room.pendingMove + "\",\"roomid\":\"" + room.id +
                                 "\",\"currentturnplayerid\":\"" + mover.playerId + "\"}");
    }
}

// Each ready room's first game starts at a random moment of the warm-up.
void LoadWorker::scheduleFirstStarts(int64_t startFromNs) {
    firstStartsScheduled_ = true;
    const auto warmupNs = static_cast<int64_t>(options_.warmupSeconds * 1e9);
    for (size_t r = 0; r < rooms_.size(); ++r) {
        if (!rooms_[r].ready) continue;
        rooms_[r].startDue = true;
        int64_t offset = warmupNs > 0 ? static_cast<int64_t>(static_cast<double>(nextRandom() % 1000000) / 1e6 * warmupNs) : 0;
        pushDue(startFromNs + offset, static_cast<int>(r));
    }
}

void LoadWorker::run(TimePoint setupDeadline, const std::atomic<int64_t>& startFromNs,
                     const std::atomic<int64_t>& measureFromNs, TimePoint hardStop, const std::atomic<bool>& stop) {
    std::vector<epoll_event> events(512);
    bool stopping = false;
    TimePoint drainUntil{};
    for (;;) {
        TimePoint now = Clock::now();
        if (opened_ < conns_.size()) openConnections(now);
        measureFromNs_ = measureFromNs.load();
        if (!firstStartsScheduled_ && startFromNs.load() != INT64_MAX) scheduleFirstStarts(startFromNs.load());
        if (!stopping && (stop.load() || now >= hardStop)) {
            stopping = true;
            drainUntil = now + std::chrono::seconds(1);
        }
        if (stopping) {
            bool outstanding = false;
            for (auto& r : rooms_) outstanding |= r.awaiting;
            if (!outstanding || now >= drainUntil) break;
        }
        if (now > setupDeadline && roomsPlaying_.load() < 0) break;
        // Due moves wake the thread through the timer; the bound only lets it see the stop.
        int timeout = opened_ < conns_.size() ? 0 : 50;
        int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), timeout);
        now = Clock::now();
        for (int i = 0; i < n; ++i) {
            if (events[i].data.u64 == kTimerTag) {
                uint64_t expirations = 0;
                if (read(timer_, &expirations, sizeof expirations) < 0) {}  // drained; sendMoves runs below
                armedFor_ = 0;
                continue;
            }
            int index = static_cast<int>(events[i].data.u64);
            Conn& c = conns_[index];
            if (c.fd < 0) continue;
            if (c.step == Step::Connecting && (events[i].events & EPOLLOUT)) {
                int err = 0;
                socklen_t len = sizeof err;
                getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &err, &len);
                if (err != 0) {
                    fail("connect failed");
                    setupFailed_ = true;
                    continue;
                }
                sendLogin(c);
            } else if (events[i].events & EPOLLOUT) {
                flush(c);
            }
            if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) onReadable(index, now);
        }
        if (!stopping) sendMoves(now);
        armTimer();
    }
    for (auto& r : rooms_)
        if (r.awaiting) ++totals_.lost;
}

}  // namespace gridlark::loadgen
