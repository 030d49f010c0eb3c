#include "server/server_core.h"
#include "server/server_metrics.h"

#include "server/device_token.h"
#include "server/field_limits.h"
#include "server/json_util.h"
#include "server/log.h"
#include "server/payloads.h"
#include "server/signature.h"
#include "server/utf8.h"
#include "server/wire.h"

#include <algorithm>
#include <cstdint>
#include <ctime>

namespace gridlark::server {

namespace {
constexpr int64_t kSignatureSkewSeconds = 300;
constexpr size_t kRememberedSignatures = 200000;  // ten minutes of 300 logins a second

std::chrono::nanoseconds seconds(double s) {
    return std::chrono::nanoseconds(static_cast<int64_t>(s * 1e9));
}
}  // namespace

ServerCore::ServerCore(CoreConfig config, AccountWriter& store, Transport& transport)
    : config_(std::move(config)),
      store_(store),
      transport_(transport),
      // A timestamp is accepted up to the skew either side of now: remembered that long twice.
      signatures_(config_.signatureGraceSeconds, 2.0 * kSignatureSkewSeconds + config_.signatureGraceSeconds,
                  kRememberedSignatures) {}

// ---- frames -----------------------------------------------------------------

void ServerCore::onFrame(ConnId conn, const Frame& frame, TimePoint now) {
    if (frame.kind == FrameKind::Login) {
        handleLogin(conn, frame.body, now);
        return;
    }
    Session* s = sessionOf(conn);
    if (frame.kind == FrameKind::Bare) {
        logLine("conn %llu: bare request ignored (it carries no request code)", connNumber(conn));
        return;
    }
    if (frame.kind == FrameKind::Binary) {
        if (s) refuse(*s, req::kPeerUpdate, result::kRefused, "peer updates are not relayed");
        return;
    }
    bool answerable = frame.code != req::kCreateRoom && frame.code != req::kSignOut;
    if (!s) {
        if (answerable)
            transport_.send(conn, buildResponse(frame.code, result::kBadRequest,
                                                failureBody(result::kBadRequest, "not logged in")));
        return;
    }
    if (frame.session != s->id) {
        logLine("conn %llu: request %d with session %lld, expected %d", connNumber(conn),
                frame.code, (long long)frame.session, s->id);
        if (answerable) refuse(*s, frame.code, result::kBadRequest, "session id does not match");
        return;
    }
    if (!admitSender(*s, frame.code, now)) return;
    sender_ = s->id;
    senderBudget_ = &s->forOthers;
    dispatch(*s, frame.code, frame.body, now);
    sender_ = 0;
    senderBudget_ = nullptr;
}

// A sender over its budget for others is refused (it queues nothing more for them) until it
// has earned its way back, and closed when it stays over; the receivers keep their seats.
bool ServerCore::admitSender(Session& s, int code, TimePoint now) {
    const bool wasThrottled = s.forOthers.throttled();
    switch (s.forOthers.admit(config_.othersBudget, now)) {
    case SenderBudget::Verdict::Ok: return true;
    case SenderBudget::Verdict::Close:
        ++counts_.closedSenders;
        logLine("conn %llu: closed, it stayed over its output budget for others", (unsigned long long)s.conn);
        transport_.close(s.conn, "stayed over its output budget for others");
        return false;
    case SenderBudget::Verdict::Throttled: break;
    }
    ++counts_.throttledRequests;
    if (!wasThrottled)
        logLine("conn %llu: over %.0f bytes a second for others, requests refused", (unsigned long long)s.conn,
                config_.othersBudget.bytesPerSecond);
    if (code != req::kCreateRoom && code != req::kSignOut)
        refuse(s, code, result::kRefused, "sending too much to other players: slow down");
    return false;
}

Session* ServerCore::sessionOf(ConnId conn) {
    size_t slot = connSlot(conn);
    if (slot >= bySlot_.size() || bySlot_[slot].conn != conn) return nullptr;
    return bySlot_[slot].session;
}

void ServerCore::bindConn(ConnId conn, Session& s) {
    size_t slot = connSlot(conn);
    if (slot >= bySlot_.size()) bySlot_.resize(slot + 1);
    bySlot_[slot] = ConnEntry{conn, &s};
}

void ServerCore::unbindConn(ConnId conn) {
    size_t slot = connSlot(conn);
    if (slot < bySlot_.size() && bySlot_[slot].conn == conn) bySlot_[slot] = ConnEntry{};
}

// ---- login ------------------------------------------------------------------

bool ServerCore::signatureOk(const std::string& timestamp, const std::string& user,
                             const std::string& signature) const {
    // Without a configured secret any signature is accepted. With one, the check is given
    // wall-clock time, as the steady TimePoint used elsewhere has no relation to a date.
    if (!config_.secret) return true;
    return verifyLoginSignature(*config_.secret, timestamp, user, signature,
                                static_cast<int64_t>(std::time(nullptr)), kSignatureSkewSeconds);
}

namespace {
void refuseLogin(Transport& t, ConnId conn, int code, const std::string& reason) {
    if (code >= 0 && code < static_cast<int>(serverMetrics().logins.size())) serverMetrics().logins[code].add();
    logLine("conn %llu: login refused: %s", connNumber(conn), reason.c_str());
    t.send(conn, buildResponse(req::kLogin, code, failureBody(code, reason.c_str())));
}

// playerId is left empty. The game counts read here matter for a registration only, as other
// logins take them from the session or the store.
Player playerFromLogin(const JsonIn& j) {
    Player p;
    p.name = j.str("playername");
    if (p.name.empty()) p.name = j.str("userName");
    p.imageUrl = j.str("playerimageurl");
    p.facebookId = j.str("playerfacebookid");
    p.lineColor = j.str("playerlinecolor");
    if (p.lineColor.empty()) p.lineColor = "#FFFFFF";
    // Numbers the client reads back as 32-bit ints stay in that range.
    p.score = std::clamp<int64_t>(j.num("playerscore").value_or(0), 0, INT32_MAX);
    p.gamesPlayed = std::clamp<int64_t>(j.num("playergameplayed").value_or(0), 0, INT32_MAX);
    p.gamesWon = std::clamp<int64_t>(j.num("playergamewin").value_or(0), 0, INT32_MAX);
    p.isVirtual = j.num("playervirtual").value_or(0) == 1 ? 1 : 0;
    return p;
}

// The profile (name, picture, social id) follows the device; game counts stay the server's.
void refreshProfile(Player& stored, const Player& fromLogin) {
    // An empty name keeps the stored one, while an empty picture or social id does overwrite.
    // Score and game counts are not touched.
    if (!fromLogin.name.empty()) stored.name = fromLogin.name;
    stored.imageUrl = fromLogin.imageUrl;
    stored.facebookId = fromLogin.facebookId;
    stored.lineColor = fromLogin.lineColor;
}

bool profileTextValid(const Player& p) {
    for (const std::string* text : {&p.name, &p.imageUrl, &p.facebookId, &p.lineColor})
        if (!validUtf8(*text)) return false;
    return true;
}

Account accountOf(const Player& p) {
    // The device token hash is left empty, so a registration sets it afterwards. The profile
    // statement in PgAccountStore does not write that column, so an account made here does not
    // undo a binding there.
    return Account{p.playerId, p.name, p.imageUrl, p.facebookId, p.score, p.gamesPlayed, p.gamesWon, p.isVirtual, {}};
}
}  // namespace

namespace {
// Refills a bucket of `perMinute` with as many at once; true when it holds a whole one.
bool refillHasOne(double& left, TimePoint& refilled, double perMinute, TimePoint now) {
    if (left < 0) left = perMinute;  // a fresh bucket starts full
    else left = std::min(perMinute, left + std::chrono::duration<double>(now - refilled).count() * perMinute / 60.0);
    refilled = now;
    return left >= 1.0;
}
}  // namespace

// Per address, and over all addresses: a crowd of addresses could otherwise make tens of
// thousands of accounts a minute.
bool ServerCore::mayRegister(ConnId conn, TimePoint now) {
    const double perAddress = config_.registrationsPerMinute;
    if (perAddress <= 0) return true;
    if (registrations_.size() > 10000) {  // addresses whose allowance is whole again need no entry
        std::erase_if(registrations_, [&](const auto& e) {
            return e.second.left + std::chrono::duration<double>(now - e.second.refilled).count() * perAddress / 60.0 >=
                   perAddress;
        });
    }
    Allowance& a = registrations_.try_emplace(transport_.addressOf(conn), Allowance{-1, now}).first->second;
    const bool addressMay = refillHasOne(a.left, a.refilled, perAddress, now);
    const double total = config_.registrationsTotalPerMinute;
    const bool serverMay = total <= 0 || refillHasOne(allRegistrations_.left, allRegistrations_.refilled, total, now);
    if (!addressMay || !serverMay) return false;
    a.left -= 1.0;
    if (total > 0) allRegistrations_.left -= 1.0;
    return true;
}

void ServerCore::watchSilence(ConnId conn, std::optional<int64_t> announcedKeepAlive) {
    // A missing or non-positive announcement counts as the ceiling. With a floor of 20 and a
    // ceiling of 120, an announced 5 becomes 20 and 600 becomes 120. The floor must not exceed the
    // ceiling, which std::clamp() requires.
    double seconds = announcedKeepAlive && *announcedKeepAlive > 0 ? static_cast<double>(*announcedKeepAlive)
                                                                   : config_.keepAliveCeilingSeconds;
    transport_.setSilenceLimit(conn, std::clamp(seconds, config_.keepAliveFloorSeconds,
                                                config_.keepAliveCeilingSeconds));
}

void ServerCore::handleLogin(ConnId conn, const std::string& body, TimePoint now) {
    if (sessionOf(conn)) return refuseLogin(transport_, conn, result::kBadRequest, "already logged in");
    if (loginsWaiting_.count(conn)) return refuseLogin(transport_, conn, result::kBadRequest, "a login is on its way");
    JsonIn j(body);
    if (!j.ok()) return refuseLogin(transport_, conn, result::kBadRequest, "login is not a JSON object");
    if (!signatureOk(j.str("playertimestamp"), j.str("userName"), j.str("playersignature")))
        return refuseLogin(transport_, conn, result::kBadSignature, "bad signature");
    const std::string tokenHash = deviceTokenHash(j.str("playerdevicetoken"));
    if (config_.secret && !signatures_.admit(j.str("playersignature"), tokenHash, now)) {
        ++counts_.reusedSignatures;
        return refuseLogin(transport_, conn, result::kBadSignature, "signature already used");
    }
    WaitingLogin waiting;
    waiting.conn = conn;
    waiting.recovery = static_cast<int>(std::clamp<int64_t>(j.num("playerrecoverytime").value_or(0), 0,
                                                            config_.maxRecoverySeconds));
    waiting.keepAlive = j.num("playerkeepalive");
    Player fromLogin = playerFromLogin(j);
    if (!profileTextValid(fromLogin))
        return refuseLogin(transport_, conn, result::kBadRequest, "profile text is not valid UTF-8");
    if (const char* member = fieldlimit::oversizeMember(fromLogin)) {
        ++counts_.oversizeText;
        return refuseLogin(transport_, conn, result::kBadRequest, std::string(member) + " is too long");
    }
    waiting.lineColor = fromLogin.lineColor;

    StoreJob job;
    job.account = accountOf(fromLogin);
    job.account.deviceTokenHash = tokenHash;
    if (j.num("isRegistration").value_or(0) == 1) {
        // The device token is what binds the account to its device: without one, anybody
        // who learnt the player id (every room-mate does) could log in as this player.
        if (tokenHash.empty())
            return refuseLogin(transport_, conn, result::kBadRequest, "registration without a device token");
        if (!mayRegister(conn, now)) {
            serverMetrics().refusedRegistrations.add();
            return refuseLogin(transport_, conn, result::kRefused, "too many registrations just now");
        }
        // The id goes out only once the account is stored.
        job.kind = StoreJob::Register;
        // The counts are the server's: a new account has played nothing, whatever it claims.
        job.account.gamesPlayed = job.account.gamesWon = 0;
        job.account.playerId = newRandomId();
        waiting.registration = true;
        return parkLogin(conn, std::move(job), waiting);
    }

    std::string playerId = j.str("playerid");
    if (auto it = sessionByPlayer_.find(playerId); it != sessionByPlayer_.end()) {
        Session& s = sessions_.at(it->second);
        if (!sameDeviceTokenHash(s.deviceTokenHash, tokenHash))
            return refuseLogin(transport_, conn, result::kRefused, "device token does not match the account");
        refreshProfile(s.player, fromLogin);
        store_.updateProfile(accountOf(s.player));
        resumeSession(s, conn, waiting.recovery);
        watchSilence(conn, waiting.keepAlive);
        return respond(s, req::kLogin, result::kOk, loginAnswer(s.id, s.player));
    }
    if (playerId.empty()) return refuseLogin(transport_, conn, result::kNotFound, "unknown playerid");
    // The account is read (and the login's writes made) on the writer thread; only this
    // connection waits for it.
    job.kind = StoreJob::Login;
    job.account.playerId = playerId;
    // A device that lost its wallet sends a negative score and gets the stored one back.
    std::optional<int64_t> sent = j.num("playerscore");
    job.setsScore = sent && *sent >= 0;
    parkLogin(conn, std::move(job), waiting);
}

// Only this connection waits for its account; the wait (up to a few database deadlines) does
// not count as the silence of a client that never logged in.
void ServerCore::parkLogin(ConnId conn, StoreJob job, const WaitingLogin& waiting) {
    uint64_t ticket = store_.submit(std::move(job));
    loginsWaiting_[conn] = ticket;
    waitingByTicket_[ticket] = waiting;
    transport_.setSilenceLimit(conn, config_.keepAliveCeilingSeconds);
}

void ServerCore::onStoreAnswers(TimePoint /*now*/) {
    for (JobAnswer& answer : store_.takeAnswers()) {
        if (auto score = scoresWaiting_.find(answer.ticket); score != scoresWaiting_.end()) {
            int32_t sessionId = score->second;
            scoresWaiting_.erase(score);
            auto s = sessions_.find(sessionId);
            if (s == sessions_.end()) continue;
            if (answer.status == JobAnswer::Ok) respond(s->second, req::kScore, result::kOk, okBody());
            else refuse(s->second, req::kScore, result::kBadRequest, answer.reason);
            continue;
        }
        auto it = waitingByTicket_.find(answer.ticket);
        if (it == waitingByTicket_.end()) continue;  // its connection closed meanwhile
        WaitingLogin waiting = it->second;
        waitingByTicket_.erase(it);
        loginsWaiting_.erase(waiting.conn);
        finishLogin(waiting, answer);
    }
}

void ServerCore::refuseWaitingLogins(const char* reason) {
    for (auto& [conn, ticket] : loginsWaiting_) refuseLogin(transport_, conn, result::kBadRequest, reason);
    loginsWaiting_.clear();
    waitingByTicket_.clear();
}

void ServerCore::finishLogin(const WaitingLogin& waiting, const JobAnswer& answer) {
    ConnId conn = waiting.conn;
    LogSource source(conn, transport_.addressOf(conn));
    if (answer.status != JobAnswer::Ok) transport_.setSilenceLimit(conn, 0);  // not logged in after all
    switch (answer.status) {
    case JobAnswer::Failed: return refuseLogin(transport_, conn, result::kBadRequest, answer.reason);
    case JobAnswer::NotFound: return refuseLogin(transport_, conn, result::kNotFound, answer.reason);
    case JobAnswer::Refused: return refuseLogin(transport_, conn, result::kRefused, answer.reason);
    case JobAnswer::Ok: break;
    }
    const Account& a = answer.account;
    Player p{a.playerId, a.name, a.imageUrl, waiting.lineColor, a.facebookId,
             a.score, a.gamesPlayed, a.gamesWon, a.isVirtual};
    if (auto held = sessionByPlayer_.find(a.playerId); held != sessionByPlayer_.end()) {
        // Another login of this player got in while this one waited for its account.
        Session& s = sessions_.at(held->second);
        if (!sameDeviceTokenHash(s.deviceTokenHash, a.deviceTokenHash))
            return refuseLogin(transport_, conn, result::kRefused, "device token does not match the account");
        s.player.name = p.name;
        s.player.imageUrl = p.imageUrl;
        s.player.facebookId = p.facebookId;
        s.player.score = p.score;
        resumeSession(s, conn, waiting.recovery);
        watchSilence(conn, waiting.keepAlive);
        return respond(s, req::kLogin, result::kOk, loginAnswer(s.id, s.player, answer.refund));
    }
    Session& s = openSession(conn, p, a.deviceTokenHash, waiting.recovery);
    if (answer.bound) logLine("conn %llu: player %s bound to its device", connNumber(conn), p.playerId.c_str());
    logLine("conn %llu: %s player %s (session %d)", connNumber(conn),
            waiting.registration ? "registered" : "login of", p.playerId.c_str(), s.id);
    watchSilence(conn, waiting.keepAlive);
    if (answer.refund > 0)
        logLine("conn %llu: player %s gets %lld chips back from games that could not finish", connNumber(conn),
                p.playerId.c_str(), static_cast<long long>(answer.refund));
    respond(s, req::kLogin, result::kOk, loginAnswer(s.id, s.player, answer.refund));
}

int32_t ServerCore::newSessionId() {
    // Passes over ids of sessions still held, which include dropped ones waiting for recovery, and
    // over values below 1.
    while (sessions_.count(nextSessionId_) || nextSessionId_ <= 0) {
        nextSessionId_ = nextSessionId_ >= 2000000000 ? 1 : nextSessionId_ + 1;
    }
    return nextSessionId_++;
}

Session& ServerCore::openSession(ConnId conn, const Player& player, const std::string& deviceTokenHash,
                                 int recoverySeconds) {
    int32_t id = newSessionId();
    Session& s = sessions_[id];
    s.id = id;
    s.player = player;
    s.deviceTokenHash = deviceTokenHash;
    s.conn = conn;
    s.recoverySeconds = recoverySeconds;
    bindConn(conn, s);
    sessionByPlayer_[player.playerId] = id;
    return s;
}

void ServerCore::resumeSession(Session& s, ConnId conn, int recoverySeconds) {
    if (s.conn != 0 && s.conn != conn) {
        // The same player logged in again while the old connection still looked alive.
        unbindConn(s.conn);
        transport_.close(s.conn);
    }
    s.conn = conn;
    s.recoverySeconds = recoverySeconds;
    ++s.recoveryGeneration;  // cancels the pending expiry
    bindConn(conn, s);
    logLine("conn %llu: player %s resumed session %d%s%s", connNumber(conn),
            s.player.playerId.c_str(), s.id, s.roomId.empty() ? "" : " in room ", s.roomId.c_str());
}

void ServerCore::onDisconnect(ConnId conn, TimePoint now) {
    if (auto waiting = loginsWaiting_.find(conn); waiting != loginsWaiting_.end()) {
        waitingByTicket_.erase(waiting->second);
        loginsWaiting_.erase(waiting);
    }
    Session* found = sessionOf(conn);
    if (!found) return;
    unbindConn(conn);
    Session& s = *found;
    int32_t id = s.id;
    s.conn = 0;
    if (s.recoverySeconds <= 0) {
        endSession(id, now);
        return;
    }
    ++s.recoveryGeneration;
    addTimer(now + std::chrono::seconds(s.recoverySeconds), TimerKind::Recovery, static_cast<uint64_t>(id),
             s.recoveryGeneration);
    logLine("session %d of player %s dropped; seat kept for %d s", id, s.player.playerId.c_str(),
            s.recoverySeconds);
}

void ServerCore::endSession(int32_t sessionId, TimePoint now) {
    auto it = sessions_.find(sessionId);
    if (it == sessions_.end()) return;
    Session& s = it->second;
    leaveCurrentRoom(s, now);
    auto byPlayer = sessionByPlayer_.find(s.player.playerId);
    if (byPlayer != sessionByPlayer_.end() && byPlayer->second == sessionId) sessionByPlayer_.erase(byPlayer);
    if (s.conn != 0) unbindConn(s.conn);
    logLine("session %d of player %s ended", sessionId, s.player.playerId.c_str());
    sessions_.erase(it);
}

CoreHealth ServerCore::health() const {
    CoreHealth h;
    h.draining = draining_;
    h.store = store_.health();
    return h;
}

// ---- timers -----------------------------------------------------------------

void ServerCore::addTimer(TimePoint when, TimerKind kind, uint64_t owner, uint64_t generation) {
    // Every owner (a room's turn clock and expiry, a dropped session) has at most one live
    // entry, so past twice their number most entries are stale.
    if (timers_.size() >= 2 * (rooms_.size() * 2 + sessions_.size()) + 64) dropStaleTimers();
    timers_.push_back(Timer{when, kind, owner, generation});
    std::push_heap(timers_.begin(), timers_.end(), std::greater<Timer>());
}

bool ServerCore::timerIsLive(const Timer& t) const {
    if (t.kind == TimerKind::Recovery) {
        auto it = sessions_.find(static_cast<int32_t>(t.owner));
        return it != sessions_.end() && it->second.conn == 0 && it->second.recoveryGeneration == t.generation;
    }
    auto room = roomsBySerial_.find(t.owner);
    if (room == roomsBySerial_.end()) return false;
    if (t.kind == TimerKind::Turn) return room->second->turnTimerSerial == t.generation;
    return room->second->seats.empty();
}

void ServerCore::dropStaleTimers() {
    std::erase_if(timers_, [this](const Timer& t) { return !timerIsLive(t); });
    // Erasing breaks the heap order, so the heap is built again.
    std::make_heap(timers_.begin(), timers_.end(), std::greater<Timer>());
    if (timers_.capacity() > 4 * timers_.size() + 256) timers_.shrink_to_fit();
}

std::optional<TimePoint> ServerCore::nextDeadline() const {
    if (timers_.empty()) return std::nullopt;
    return timers_.front().when;
}

void ServerCore::onTimers(TimePoint now) {
    while (!timers_.empty() && timers_.front().when <= now) {
        std::pop_heap(timers_.begin(), timers_.end(), std::greater<Timer>());
        Timer t = std::move(timers_.back());
        timers_.pop_back();
        if (!timerIsLive(t)) continue;
        if (t.kind == TimerKind::Turn) {
            onTurnTimer(*roomsBySerial_.at(t.owner), now);
        } else if (t.kind == TimerKind::Recovery) {
            logLine("session %llu: recovery allowance ran out", (unsigned long long)t.owner);
            endSession(static_cast<int32_t>(t.owner), now);
        } else {
            std::string id = roomsBySerial_.at(t.owner)->id;  // the key must outlive the erase
            logLine("room %s closed: nobody joined it", id.c_str());
            eraseRoom(id);
        }
    }
}

void ServerCore::armTurnClock(Room& room, TimePoint now, bool firstTurn) {
    // The devices start their own clock when the move notice arrives (and, for the first
    // turn, after a count-down of about 4 s), so the server allows a little more.
    double allowance = config_.turnSeconds * (firstTurn ? 1.5 : 1.1);
    room.turnDeadline = now + seconds(allowance);
    if (room.turnTimerSerial != 0 && room.turnTimerAt <= room.turnDeadline) return;  // it looks again then
    queueTurnTimer(room);
}

void ServerCore::queueTurnTimer(Room& room) {
    room.turnTimerAt = room.turnDeadline;
    room.turnTimerSerial = nextTurnTimerSerial_++;
    addTimer(room.turnTimerAt, TimerKind::Turn, room.serial, room.turnTimerSerial);
}

// The watching entry came due: the turn ran out, or it moved on and the entry follows it.
void ServerCore::onTurnTimer(Room& room, TimePoint now) {
    room.turnTimerSerial = 0;
    if (!room.running) return;
    if (now < room.turnDeadline) return queueTurnTimer(room);
    onTurnTimeout(room, now);
}

// ---- output -----------------------------------------------------------------

void ServerCore::sendToSession(int32_t sessionId, const std::string& bytes) {
    auto it = sessions_.find(sessionId);
    if (it == sessions_.end() || it->second.conn == 0) return;
    if (senderBudget_ && sessionId != sender_) senderBudget_->charge(bytes.size());
    transport_.send(it->second.conn, bytes);
}

void ServerCore::respond(Session& s, int code, int resultCode, const std::string& json) {
    if (code == req::kLogin && resultCode == result::kOk) serverMetrics().logins[result::kOk].add();
    sendToSession(s.id, buildResponse(code, resultCode, json));
}

void ServerCore::refuse(Session& s, int code, int resultCode, const char* reason) {
    respond(s, code, resultCode, failureBody(resultCode, reason));
}

void ServerCore::notifySeats(const Room& room, int type, const std::string& json, int32_t exceptSession) {
    // Encoded once for the whole room. System players have no device of their own and are skipped,
    // and so are seats that have not subscribed yet.
    std::string bytes = buildNotification(type, json);
    for (const Seat& seat : room.seats)
        if (!seat.system && seat.subscribed && seat.sessionId != exceptSession) sendToSession(seat.sessionId, bytes);
}

void ServerCore::notifyMove(const Room& room, std::string_view senderId, std::string_view moveData) {
    serverMetrics().movesRelayed.add();
    moveNotice_.clear();
    appendMoveNotice(moveNotice_, room, senderId, moveData);
    for (const Seat& seat : room.seats)
        if (!seat.system && seat.subscribed) sendToSession(seat.sessionId, moveNotice_);
}

const Player& ServerCore::playerOf(const Seat& seat) const {
    // The reference lasts no longer than the seat or the session it comes from.
    return seat.system ? *seat.system : sessions_.at(seat.sessionId).player;
}

}  // namespace gridlark::server
