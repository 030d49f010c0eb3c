// Requests about rooms and seats: matchmaking, creation, joining, subscription,
// live state, chat, scores, system players, sign-out.
#include "server/account_store.h"
#include "server/field_limits.h"
#include "server/json_util.h"
#include "server/log.h"
#include "server/payloads.h"
#include "server/server_core.h"
#include "server/utf8.h"
#include "server/wire.h"

#include <algorithm>
#include <cstdint>

namespace gridlark::server {
namespace {
constexpr const char* kFriendRoomPrefix = "Friend-";  // the room name that asks for a friend's table
constexpr int64_t kAnyTable = -1;                      // a join by code: whatever the table is
}  // namespace

void ServerCore::dispatch(Session& s, int code, const std::string& body, TimePoint now) {
    switch (code) {
    case req::kJoinRoom: return joinRoom(s, body, now);
    case req::kChat: return chat(s, body);
    case req::kJoinInRange: return joinInRange(s, body, now);
    case req::kSubscribe: return subscribe(s, body);
    case req::kCreateRoom: return createRoom(s, body, now);
    case req::kTopTen: return topTen(s);
    case req::kMove: return move(s, body, now);
    case req::kStartGame: return startGame(s, body, now);
    case req::kLiveRoom: return liveRoom(s, body, now);
    case req::kSignOut: return signOut(s, body, now);
    case req::kStopGame: return stopGame(s, body);
    case req::kScore: return scoreUpdate(s, body);
    case req::kIdleStamp: return idleStamp(s, body);
    case req::kSystemPlayer: return systemPlayer(s, body);
    default:
        // Never answer with request type 6: the client takes it for a login answer.
        if (code != req::kCreateRoom && code != req::kSignOut)
            refuse(s, code, result::kBadRequest, "unsupported request");
    }
}

// A code no room has now; with six of 31 letters a clash is rare, and rooms are bounded.
std::string ServerCore::unusedFriendCode() {
    for (;;) {
        std::string code = newFriendCode();
        if (!findRoom(code)) return code;
    }
}

// The pointer leads into rooms_, so it must not be used after the room is erased.
Room* ServerCore::findRoom(const std::string& roomId) {
    auto it = rooms_.find(roomId);
    return it == rooms_.end() ? nullptr : &it->second;
}

Room* ServerCore::roomOf(Session& s) { return s.room; }

void ServerCore::seatPlayer(Session& s, Room& room) {
    Seat seat;
    seat.playerId = s.player.playerId;
    seat.sessionId = s.id;
    room.addSeat(std::move(seat));
    updateWaiting(room);
    s.roomId = room.id;
    s.room = &room;  // rooms_ is node-based; a room is erased only once no player sits in it
    logLine("room %s: player %s took seat %zu of %d", room.id.c_str(), s.player.playerId.c_str(),
            room.seats.size() - 1, room.maxUsers);
}

void ServerCore::leaveCurrentRoom(Session& s, TimePoint now) {
    Room* room = roomOf(s);
    s.roomId.clear();
    s.room = nullptr;
    if (!room) return;
    int index = room->seatOf(s.player.playerId);
    if (index >= 0) removeSeat(*room, index, now);
    finishIfEmpty(*room);
}

void ServerCore::joinInRange(Session& s, const std::string& body, TimePoint now) {
    JsonIn j(body);
    int table = static_cast<int>(j.num("goldenroom").value_or(0));
    int seats = static_cast<int>(j.num("maxuser").value_or(2));
    leaveCurrentRoom(s, now);
    Room* match = nullptr;
    if (auto list = waitingRooms_.find({table, seats}); list != waitingRooms_.end()) {
        for (const auto& [serial, room] : list->second) {
            if (!room->seats.empty() && offeredToNewcomers(*room)) {
                match = room;
                break;
            }
        }
    }
    if (!match) return refuse(s, req::kJoinInRange, result::kNotFound, "no waiting room");
    seatPlayer(s, *match);
    respond(s, req::kJoinInRange, result::kOk, roomRecord(*match));
}

// A waiting room of this table and seat count with a seat free, even one whose creator has not
// joined it yet: players who asked for a room at the same moment were all told there was none.
Room* ServerCore::waitingRoomFor(int table, int seats) {
    auto list = waitingRooms_.find({table, seats});
    if (list == waitingRooms_.end()) return nullptr;
    for (const auto& [serial, room] : list->second)
        if (offeredToNewcomers(*room)) return room;
    return nullptr;
}

// A newcomer is offered a room that waits with a free seat and someone in it who is here: a
// room whose members are all away (in their recovery allowance) would seat it with nobody.
// A room nobody joined yet counts: players who asked at the same moment meet in it.
bool ServerCore::offeredToNewcomers(const Room& room) const {
    if (room.running || !room.hasFreeSeat()) return false;
    if (room.seats.empty()) return true;
    for (const Seat& seat : room.seats) {
        if (seat.system) continue;
        auto s = sessions_.find(seat.sessionId);
        if (s != sessions_.end() && s->second.conn != 0) return true;
    }
    return false;
}

void ServerCore::createRoom(Session& s, const std::string& body, TimePoint now) {
    // A creation is answered only by the room-created notification, so a refusal
    // can only be logged.
    if (Room* previous = findRoom(s.lastCreatedRoom); previous && previous->seats.empty()) {
        logLine("room %s closed: its creator made another one", previous->id.c_str());
        eraseRoom(std::string(s.lastCreatedRoom));
    }
    JsonIn j(body);
    const int table = static_cast<int>(j.num("goldenroom").value_or(0));
    const bool isPrivate = j.str("roomowner").rfind(kFriendRoomPrefix, 0) == 0;
    const int seats = isPrivate ? 2 : static_cast<int>(std::clamp<int64_t>(j.num("maxuser").value_or(2), 2, 4));
    if (Room* waiting = isPrivate ? nullptr : waitingRoomFor(table, seats)) {
        // The answer a creation gets, naming the room to join instead of a new one.
        logLine("room %s offered to player %s, who asked for a new one", waiting->id.c_str(),
                s.player.playerId.c_str());
        sendToSession(s.id, buildNotification(note::kRoomCreated, roomRecord(*waiting)));
        return;
    }
    if (!health().takesNewGames()) {
        logLine("session %d: room not created, the server takes no new games just now", s.id);
        return;
    }
    if (rooms_.size() >= config_.maxRooms) {
        logLine("session %d: room not created, %zu rooms exist", s.id, rooms_.size());
        return;
    }
    Room room;
    room.id = isPrivate ? unusedFriendCode() : newRandomId();
    room.isPrivate = isPrivate;
    room.name = j.str("roomowner");
    if (!validUtf8(room.name)) {
        logLine("session %d: room not created, its name is not valid UTF-8", s.id);
        return;
    }
    if (room.name.size() > fieldlimit::kRoomName) {
        ++counts_.oversizeText;
        logLine("session %d: room not created, its name is over %zu bytes", s.id, fieldlimit::kRoomName);
        return;
    }
    room.maxUsers = seats;
    room.minUsers = static_cast<int>(std::clamp<int64_t>(j.num("minuser").value_or(2), 2, room.maxUsers));
    room.turnTimeSetting = static_cast<int>(std::clamp<int64_t>(j.num("turntime").value_or(10), 1, 3600));
    room.goldenRoom = table;
    room.created = now;
    room.serial = nextRoomSerial_++;
    std::string id = room.id;
    auto [it, inserted] = rooms_.emplace(id, std::move(room));
    if (!inserted) return;
    updateWaiting(it->second);  // a friend's table never: matchmaking does not offer it
    s.lastCreatedRoom = id;
    roomsBySerial_.emplace(it->second.serial, &it->second);
    addTimer(now + std::chrono::seconds(60), TimerKind::EmptyRoom, it->second.serial, 0);
    logLine("room %s created by player %s (table %d, %d seats%s)", id.c_str(), s.player.playerId.c_str(),
            it->second.goldenRoom, it->second.maxUsers, isPrivate ? ", a friend's table" : "");
    sendToSession(s.id, buildNotification(note::kRoomCreated, roomRecord(it->second)));
}

// A friend's table is joined by its code with the table -1 (the code names the table; the answer
// tells it); any other room only with its own table.
void ServerCore::joinRoom(Session& s, const std::string& body, TimePoint now) {
    JsonIn j(body);
    Room* room = findRoom(j.str("roomid"));
    const int64_t table = j.num("goldenroom").value_or(room ? room->goldenRoom : 0);
    if (!room || (table == kAnyTable && !room->isPrivate))
        return refuse(s, req::kJoinRoom, result::kNotFound, "no such room");
    if (room->goldenRoom != table && !(room->isPrivate && table == kAnyTable))
        return refuse(s, req::kJoinRoom, result::kRefused, "room belongs to another table");
    if (s.roomId != room->id) {
        if (!room->hasFreeSeat()) return refuse(s, req::kJoinRoom, result::kRefused, "room is full");
        leaveCurrentRoom(s, now);
        seatPlayer(s, *room);
    }
    respond(s, req::kJoinRoom, result::kOk, roomRecord(*room));
}

void ServerCore::subscribe(Session& s, const std::string& body) {
    JsonIn j(body);
    Room* room = roomOf(s);
    if (!room || room->id != j.str("roomid"))
        return refuse(s, req::kSubscribe, result::kRefused, "not seated in this room");
    if (j.str("playerid") != s.player.playerId)
        return refuse(s, req::kSubscribe, result::kRefused, "player id is not the sender's");
    // The index is used unchecked, which relies on s.roomId naming a room only while the player
    // has a seat in it. The flag is set before the loop so that the sender gets the answer from
    // the loop too.
    int index = room->seatOf(s.player.playerId);
    room->seats[index].subscribed = true;
    // The newcomer gets the answer, every other subscriber the same form for the newcomer.
    std::string bytes = buildResponse(req::kSubscribe, result::kOk, subscriptionAnswer(*room, s.player, s.id));
    for (const Seat& seat : room->seats)
        if (!seat.system && seat.subscribed) sendToSession(seat.sessionId, bytes);
}

void ServerCore::liveRoom(Session& s, const std::string& body, TimePoint now) {
    JsonIn j(body);
    Room* room = roomOf(s);
    if (!room || room->id != j.str("roomid"))
        return refuse(s, req::kLiveRoom, result::kRefused, "not seated in this room");
    // Always the notification form: only it carries the board, which a newcomer to a
    // running room needs. Exactly one answer per request.
    auto lookup = [this](const Seat& seat) -> const Player& { return playerOf(seat); };
    sendToSession(s.id, buildNotification(note::kLiveRoom, liveRoomState(*room, lookup, now)));
}

void ServerCore::chat(Session& s, const std::string& body) {
    JsonIn j(body);
    Room* room = roomOf(s);
    if (!room) return refuse(s, req::kChat, result::kRefused, "not seated in a room");
    std::string text = j.str("chat");
    if (text.size() > fieldlimit::kChat) {
        ++counts_.oversizeText;
        return refuse(s, req::kChat, result::kBadRequest, "chat text too long");
    }
    if (!validUtf8(text)) return refuse(s, req::kChat, result::kBadRequest, "chat text is not valid UTF-8");
    notifySeats(*room, note::kChat, chatNotice(text, s.player), s.id);
    respond(s, req::kChat, result::kOk, okBody());
}

void ServerCore::scoreUpdate(Session& s, const std::string& body) {
    JsonIn j(body);
    std::optional<int64_t> score = j.num("score");
    if (!score || *score < 0 || *score > INT32_MAX)  // the client reads scores as 32-bit ints
        return refuse(s, req::kScore, result::kBadRequest, "score must be a number of chips");
    std::string playerId = j.str("playerid");
    if (playerId == s.player.playerId) {
        s.player.score = *score;
        // Answered once stored (or not: the device keeps its wallet and reports it again).
        StoreJob job;
        job.kind = StoreJob::Score;
        job.account.playerId = playerId;
        job.account.score = *score;
        scoresWaiting_[store_.submit(std::move(job))] = s.id;
        return;
    }
    Room* room = roomOf(s);
    int index = room ? room->seatOf(playerId) : -1;
    if (index < 0 || !room->seats[index].system || room->seats[index].sessionId != s.id)
        return refuse(s, req::kScore, result::kRefused, "not the sender's player");
    room->seats[index].system->score = *score;
    respond(s, req::kScore, result::kOk, okBody());
}

void ServerCore::idleStamp(Session& s, const std::string& body) {
    JsonIn j(body);
    if (!j.has("playerid"))  // the room-deletion form of this code
        return refuse(s, req::kIdleStamp, result::kRefused, "rooms are closed by the server");
    s.lastIdleStamp = Clock::now();
    Room* room = roomOf(s);
    respond(s, req::kIdleStamp, result::kOk, room ? roomRecord(*room) : okBody());
}

void ServerCore::topTen(Session& s) {
    cJSON* players = cJSON_CreateArray();
    for (const Account& a : store_.topTen()) {
        JsonOut e;
        e.str("pname", a.name).str("pimgurl", a.imageUrl).num("wgame", a.gamesWon)
            .num("tpgame", a.gamesPlayed).num("pscore", a.score);
        // release() hands the object over to the array, which then owns it.
        cJSON_AddItemToArray(players, e.release());
    }
    JsonOut j;
    j.raw("players", players);
    respond(s, req::kTopTen, result::kOk, j.print());
}

void ServerCore::systemPlayer(Session& s, const std::string& body) {
    JsonIn j(body);
    Room* room = roomOf(s);
    if (!room || room->id != j.str("roomid"))
        return refuse(s, req::kSystemPlayer, result::kRefused, "not seated in this room");
    if (!room->hasFreeSeat()) return refuse(s, req::kSystemPlayer, result::kRefused, "room is full");
    if (room->isPrivate)
        return refuse(s, req::kSystemPlayer, result::kRefused, "a friend's table waits for the friend");
    if (!signatureOk(j.str("playertimestamp"), j.str("userName"), j.str("playersignature")))
        return refuse(s, req::kSystemPlayer, result::kBadSignature, "bad signature");
    Player p;
    p.playerId = newRandomId();
    p.name = j.str("playername");
    if (p.name.empty()) p.name = j.str("userName");
    p.imageUrl = j.str("playerimageurl");
    p.lineColor = j.str("playerlinecolor");
    p.facebookId = j.str("playerfacebookid");
    p.score = std::clamp<int64_t>(j.num("playerscore").value_or(0), 0, INT32_MAX);
    p.isVirtual = 1;
    for (const std::string* text : {&p.name, &p.imageUrl, &p.lineColor, &p.facebookId})
        if (!validUtf8(*text)) return refuse(s, req::kSystemPlayer, result::kBadRequest, "text is not valid UTF-8");
    if (const char* member = fieldlimit::oversizeMember(p)) {
        ++counts_.oversizeText;
        logLine("session %d: system player refused, its %s is too long", s.id, member);
        return refuse(s, req::kSystemPlayer, result::kBadRequest, "a text of the player is too long");
    }
    Seat seat;
    seat.playerId = p.playerId;
    seat.sessionId = s.id;
    seat.system = p;
    room->addSeat(std::move(seat));
    updateWaiting(*room);
    logLine("room %s: system player %s seated for session %d", room->id.c_str(), p.playerId.c_str(), s.id);
    std::string answer = subscriptionAnswer(*room, p, 0);
    respond(s, req::kSystemPlayer, result::kOk, answer);
    std::string others = buildResponse(req::kSubscribe, result::kOk, answer);
    for (const Seat& other : room->seats)
        if (!other.system && other.subscribed && other.sessionId != s.id) sendToSession(other.sessionId, others);
    auto lookup = [this](const Seat& st) -> const Player& { return playerOf(st); };
    notifySeats(*room, note::kSystemPlayer, systemPlayerNotice(*room, lookup));
}

void ServerCore::signOut(Session& s, const std::string& body, TimePoint now) {
    // Answered only by the player-left notification.
    JsonIn j(body);
    Room* room = roomOf(s);
    std::string playerId = j.str("playerid");
    int index = room && room->id == j.str("roomid") ? room->seatOf(playerId) : -1;
    // The seat must belong to the sending session: its own player or a system player it hosts.
    if (index < 0 || room->seats[index].sessionId != s.id) {
        logLine("session %d: sign-out of %s from room %s refused", s.id, playerId.c_str(), j.str("roomid").c_str());
        return;
    }
    // Removing a system player leaves the host seated; signing out the sender's own player vacates
    // the room but keeps the session open.
    if (room->seats[index].system) {
        removeSeat(*room, index, now);
        return;
    }
    leaveCurrentRoom(s, now);
}

}  // namespace gridlark::server
