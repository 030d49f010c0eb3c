// Games in a room: start, moves, the turn clock, departures and the end.
#include "server/cluster_keys.h"
#include "server/flat_json.h"
#include "server/json_util.h"
#include "server/server_metrics.h"
#include "server/log.h"
#include "server/move_data.h"
#include "server/payloads.h"
#include "server/server_core.h"
#include "server/wire.h"

#include <algorithm>

namespace gridlark::server {
namespace {
constexpr const char* kRematchChat = "Rematch?";  // what the others see of a rematch wish
}  // namespace

bool ServerCore::mayPlaySeat(const Session& s, const Seat& seat) const {
    // A seat is played by its own device; a system player by the device that asked for it.
    return seat.sessionId == s.id;
}

void ServerCore::startGame(Session& s, const std::string& body, TimePoint now) {
    JsonIn j(body);
    Room* room = roomOf(s);
    if (!room || room->id != j.str("roomid"))
        return refuse(s, req::kStartGame, result::kRefused, "not seated in this room");
    if (room->running) return refuse(s, req::kStartGame, result::kRefused, "a game is already running");
    if (room->seats.size() < 2) return refuse(s, req::kStartGame, result::kRefused, "not enough players");
    if (j.num("rematch").value_or(0) == 1 && !everyoneWantsARematch(*room, s)) return;
    // A start takes the seats' fees: while its record cannot be stored, no game starts.
    if (!health().takesNewGames())
        return refuse(s, req::kStartGame, result::kBadRequest, "the server takes no new games just now: try again");
    room->startGame();
    serverMetrics().gamesStarted.add();
    updateWaiting(*room);
    // The start's commit records who paid, so a game that cannot finish gives the fees back.
    room->gameId = newRandomId();
    for (int i = 0; i < room->activeCount; ++i) {
        const Seat& seat = room->seats[static_cast<size_t>(i)];
        if (!seat.system)
            store_.recordFee(FeeRecord{room->gameId, seat.playerId, room->id, config_.instance, tableFee(room->goldenRoom)});
    }
    for (const Seat& seat : room->seats) {
        if (seat.system || !room->countsForAccounts) continue;
        store_.addGamePlayed(seat.playerId);
        ++sessions_.at(seat.sessionId).player.gamesPlayed;
    }
    logLine("room %s: game started with %d seats%s", room->id.c_str(), room->activeCount,
            room->countsForAccounts ? "" : " of one device (it counts for no account)");
    // Success is answered by the notification alone; only a refusal gets a response.
    notifySeats(*room, note::kGameStarted, gameStartedNotice(*room, s.player.playerId));
    armTurnClock(*room, now, true);
}

// A rematch wish: the others see it as the player's chat "Rematch?"; true once every player
// seated (system players aside) has asked, which starts the game at once.
bool ServerCore::everyoneWantsARematch(Room& room, Session& s) {
    std::vector<std::string>& wishes = room.rematchWishes;
    if (std::find(wishes.begin(), wishes.end(), s.player.playerId) == wishes.end()) {
        wishes.push_back(s.player.playerId);
        notifySeats(room, note::kChat, chatNotice(kRematchChat, s.player), s.id);
    }
    for (const Seat& seat : room.seats)
        if (!seat.system && std::find(wishes.begin(), wishes.end(), seat.playerId) == wishes.end()) return false;
    logLine("room %s: every player asked for a rematch", room.id.c_str());
    return true;
}

size_t ServerCore::runningGames() const {
    size_t n = 0;
    for (const auto& [id, room] : rooms_) n += room.running ? 1 : 0;
    return n;
}

// The drain's deadline passed (or the stop was hurried): what still runs ends without a winner.
void ServerCore::cancelRunningGames(TimePoint /*now*/) {
    for (auto& [id, room] : rooms_) {
        if (!room.running) continue;
        room.running = false;
        room.turnIndex = 0;
        if (!room.gameId.empty()) store_.cancelGame(room.gameId);  // each payer's next login returns its fee
        room.gameId.clear();
        logLine("room %s: game cancelled, the server is stopping; its fees are returned", id.c_str());
    }
}

void ServerCore::stopGame(Session& s, const std::string& body) {
    // A running game ends with its last box or when fewer than two seats play on; a seated
    // player stopping it would void the loss it is heading for. The game never sends this.
    JsonIn j(body);
    Room* room = roomOf(s);
    if (!room || room->id != j.str("roomid") || !room->running)
        return refuse(s, req::kStopGame, result::kRefused, "no game of the sender is running");
    refuse(s, req::kStopGame, result::kRefused, "a running game is not stopped by its players");
}

void ServerCore::move(Session& s, const std::string& body, TimePoint now) {
    // A move is read without allocating when it is a flat object, as the game sends it.
    FlatJson flat(body);
    std::string roomIdText, turnText, dataText;
    std::string_view roomId, turnPlayerId, data;
    if (flat.flat()) {
        roomId = flat.str("roomid").value_or("");
        turnPlayerId = flat.str("currentturnplayerid").value_or("");
        data = flat.str("moveData").value_or("");
    } else {
        JsonIn j(body);
        roomId = roomIdText = j.str("roomid");
        turnPlayerId = turnText = j.str("currentturnplayerid");
        data = dataText = j.str("moveData");
    }
    Room* room = roomOf(s);
    if (!room || room->id != roomId) return refuse(s, req::kMove, result::kRefused, "not seated in this room");
    if (!room->running) return refuse(s, req::kMove, result::kRefused, "no game is running");
    const Seat& onMove = room->seats[room->turnIndex];
    if (turnPlayerId != onMove.playerId) return refuse(s, req::kMove, result::kRefused, "not that player's turn");
    bool idle = data == kIdleMarker;
    if (!mayPlaySeat(s, onMove)) return refuse(s, req::kMove, result::kRefused, "not the sender's seat");
    // The devices report a stalled game with the idle marker, but the server runs the turn
    // clock itself: before it has run out the marker would cut the seat's turn short.
    if (idle && now < room->turnDeadline)
        return refuse(s, req::kMove, result::kRefused, "the turn clock has not run out");
    if (data.empty() || idle) return applyPass(*room, onMove.playerId, std::string(data), now);  // copies: the pass may remove the seat
    std::optional<LineMove> line = parseLineMove(data);
    if (!line) return refuse(s, req::kMove, result::kBadRequest, "malformed move data");
    Board::Outcome o = room->playLine(line->horizontal, line->row, line->col);
    if (o == Board::Outcome::Taken) return refuse(s, req::kMove, result::kRefused, "line already drawn");
    if (o == Board::Outcome::OffBoard) return refuse(s, req::kMove, result::kRefused, "line is off the board");
    if (room->board.full()) return endGame(*room, onMove.playerId, std::string(data));
    notifyMove(*room, onMove.playerId, data);
    armTurnClock(*room, now, false);
}

void ServerCore::applyPass(Room& room, std::string moverId, const std::string& moveData, TimePoint now) {
    int passer = room.turnIndex;
    room.passTurn();
    if (room.seats[passer].missedTurns >= 2) {
        // The player-left notice names the next seat on move, so no move notice is needed.
        logLine("room %s: player %s removed after %d turns ran out", room.id.c_str(), moverId.c_str(),
                room.seats[passer].missedTurns);
        std::string roomId = room.id;
        removeSeat(room, passer, now);
        if (Room* r = findRoom(roomId)) {
            if (r->running) armTurnClock(*r, now, false);
            finishIfEmpty(*r);
        }
        return;
    }
    notifyMove(room, moverId, moveData);
    armTurnClock(room, now, false);
}

void ServerCore::onTurnTimeout(Room& room, TimePoint now) {
    applyPass(room, room.seats[room.turnIndex].playerId, "", now);
}

void ServerCore::endGame(Room& room, const std::string& moverId, const std::string& lastMove) {
    int winner = room.winner();
    int boxes = room.scores[winner];
    room.running = false;
    updateWaiting(room);
    room.turnIndex = 0;
    settleFees(room);
    const Seat& w = room.seats[winner];
    if (!w.system && room.countsForAccounts) {
        store_.addGameWon(w.playerId);
        ++sessions_.at(w.sessionId).player.gamesWon;
    }
    logLine("room %s: game over, seat %d (%s) wins with %d boxes", room.id.c_str(), winner, w.playerId.c_str(), boxes);
    serverMetrics().gamesFinished.add();
    notifyMove(room, moverId, gameOverMove(lastMove, winner, boxes));
}

void ServerCore::removeSeat(Room& room, int index, TimePoint now) {
    Seat seat = room.seats[index];
    std::string name = playerOf(seat).name;
    std::vector<int32_t> recipients;  // the leaver hears of its own departure too
    for (const Seat& s : room.seats)
        if (!s.system && s.subscribed) recipients.push_back(s.sessionId);
    int playingBefore = room.running ? room.activeCount : 0;
    RemovalEffect effect = room.removeSeat(index);
    updateWaiting(room);
    if (!seat.system) {
        auto it = sessions_.find(seat.sessionId);
        if (it != sessions_.end() && it->second.room == &room) {
            it->second.roomId.clear();
            it->second.room = nullptr;
        }
    }
    auto lookup = [this](const Seat& s) -> const Player& { return playerOf(s); };
    std::string bytes = buildNotification(note::kPlayerLeft, playerLeftNotice(room, lookup, seat.playerId, name, playingBefore));
    for (int32_t id : recipients) sendToSession(id, bytes);
    logLine("room %s: player %s left (%zu seats remain)", room.id.c_str(), seat.playerId.c_str(), room.seats.size());
    if (effect.gameEnded) serverMetrics().gamesFinished.add();
    if (effect.gameEnded) settleFees(room);
    if (effect.gameEnded && !room.seats.empty()) {
        const Seat& last = room.seats[0];
        if (!last.system && room.countsForAccounts) {
            store_.addGameWon(last.playerId);
            ++sessions_.at(last.sessionId).player.gamesWon;
        }
        logLine("room %s: game over, seat 0 (%s) is the last one playing", room.id.c_str(), last.playerId.c_str());
    } else if (effect.turnMoved && room.running) {
        armTurnClock(room, now, false);
    }
    if (!seat.system) removeHostedSystemPlayers(room, seat.sessionId, now);
}

void ServerCore::removeHostedSystemPlayers(Room& room, int32_t hostSession, TimePoint now) {
    for (size_t i = room.seats.size(); i-- > 0;) {
        if (i < room.seats.size() && room.seats[i].system && room.seats[i].sessionId == hostSession)
            removeSeat(room, static_cast<int>(i), now);
    }
}

void ServerCore::finishIfEmpty(Room& room) {
    for (const Seat& s : room.seats)
        if (!s.system) return;
    std::string id = room.id;  // the key must outlive the erase
    logLine("room %s closed", id.c_str());
    eraseRoom(id);
}

// The game ended (its pot went to the winner, or everybody left it): its fees are spent.
void ServerCore::settleFees(Room& room) {
    if (!room.gameId.empty()) store_.settleGame(room.gameId);
    room.gameId.clear();
}

void ServerCore::eraseRoom(const std::string& roomId) {
    auto it = rooms_.find(roomId);
    if (it == rooms_.end()) return;
    settleFees(it->second);  // a game its players all left finished without them
    for (const Seat& seat : it->second.seats) {  // none by now; a cached pointer must not outlive the room
        auto s = seat.system ? sessions_.end() : sessions_.find(seat.sessionId);
        if (s != sessions_.end() && s->second.room == &it->second) {
            s->second.room = nullptr;
            s->second.roomId.clear();
        }
    }
    updateWaiting(it->second, true);
    roomsBySerial_.erase(it->second.serial);
    rooms_.erase(it);
}

void ServerCore::updateWaiting(Room& room, bool closing) {
    const bool waiting = !closing && !room.isPrivate && !room.running && room.hasFreeSeat();
    if (waiting == room.listedWaiting) return;
    room.listedWaiting = waiting;
    const std::pair<int, int> pool{room.goldenRoom, room.maxUsers};
    if (waiting) {
        waitingRooms_[pool].emplace(room.serial, &room);
        return;
    }
    auto list = waitingRooms_.find(pool);
    if (list == waitingRooms_.end()) return;
    list->second.erase(room.serial);
    if (list->second.empty()) waitingRooms_.erase(list);
}

}  // namespace gridlark::server
