// What the client does with each notification, by update type.
#include <exception>

#include <cjson/cJSON.h>

#include "engine/Log.h"
#include "roomclient/Client.h"
#include "roomclient/JsonReaders.h"
#include "roomclient/ParsedPayload.h"
#include "roomclient/PumpScope.h"
#include "roomclient/RecordReaders.h"

namespace GridlarkGame {

namespace {

// Turns one decoded notification into one listener call. handleNotify parses the payload under a
// PumpScope, and dispatchNotify chooses the callback by update type. The readers here build the
// records that callbacks take; the three live-room ones set a fixed result equal to the update
// type, since a notification is read without a result code. Types 2, 5 and 18 report to
// roomListener_, but they too are reached only while notificationListener_ is set. udpnotify is
// the separate way in for datagrams: it passes on type 10 alone and parses no JSON.
std::vector<int> readLoggedIntArray(const cJSON* root, const char* text, const char* name) {
    engine::log("getJSONObjectArray json %s , arrayname :%s", text, name);
    if (root != nullptr) engine::log("getJSONObjectArray json, arrayname :%s", name);
    std::vector<int> out = json::getIntArray(root, name);
    engine::log("after json, arrayname :%s", name);
    return out;
}

// A matrix of seats: what is there is read, row by row like the line matrices; a cell that is
// not a whole number of int range names no seat (-1), so it cannot pass for seat 0 or 1.
std::vector<std::vector<int>> readSeatMatrix(const cJSON* root, const char* name) {
    // A missing member, or one that is not an array, gives an empty matrix rather than an error.
    std::vector<std::vector<int>> out;
    const cJSON* matrix = json::memberNoCase(root, name);
    if (!cJSON_IsArray(matrix)) return out;
    for (const cJSON* rowItem = matrix->child; rowItem != nullptr; rowItem = rowItem->next) {
        // A row that is not an array still adds an empty row, so the rows after it keep their
        // index: [[0,1],null,[2]] becomes {0,1}, {}, {2}.
        std::vector<int> row;
        if (cJSON_IsArray(rowItem))
            for (const cJSON* c = rowItem->child; c != nullptr; c = c->next) {
                // cJSON saturates valueint, so a fraction or a number past int range differs from it.
                const bool whole = cJSON_IsNumber(c) && c->valuedouble == static_cast<double>(c->valueint);
                // 1.5 has valueint 1, which differs, so it becomes -1; 3000000000 saturates at
                // 2147483647 and becomes -1 too. A whole negative such as -2 passes unchanged.
                row.push_back(whole ? c->valueint : -1);
            }
        out.push_back(std::move(row));
    }
    return out;
}

// Everything is read from root; text is used for logging only. Unlike readSignOut, this fills the
// scores, boxes and both boards, enough to rebuild a game in progress.
liveroom_struct readLiveRoom(const cJSON* root, const char* text) {
    engine::log("in onGetLiveRoomInfoDone");
    liveroom_struct live;
    // The type 10 answer reaches the same callback with the server's result code; this fixed 5
    // marks a record that came from the notification.
    live.result = 5;
    engine::log("in onGetLiveRoomInfoDone1");
    readRoomData(live.room, root);
    engine::log("in onGetLiveRoomInfoDone2");
    live.players = readSeatPlayers(root, {true, true, "room facebook Id %s"});
    std::string roomId = json::getString(root, "roomid");
    engine::log("in onGetLiveRoomInfoDone3 %s", roomId.c_str());
    // Set after readRoomData, so the "roomid" member replaces whatever that call left in the
    // field.
    live.room.roomId = roomId;
    engine::log("in onGetLiveRoomInfoDone3..1");
    live.activePlayerCount = json::getInt(root, "activeplayercount");
    // The seat on move: a device that lost notifications while away rebuilds its turn from it.
    live.turnIndex = json::getInt(root, "turnindex");
    // Only 0 to 3600000 (one hour in milliseconds) is taken, and a fraction is cut: 14999.7
    // becomes 14999. A missing, negative or larger value leaves the field at its default. Checking
    // the range first also keeps the cast to int defined.
    const cJSON* msLeft = json::member(root, "turnmsleft");
    if (cJSON_IsNumber(msLeft) && msLeft->valuedouble >= 0 && msLeft->valuedouble <= 3600000)
        live.turnMsLeft = static_cast<int>(msLeft->valuedouble);
    live.score = readLoggedIntArray(root, text, "score");
    engine::log("in onGetLiveRoomInfoDone ..4");
    live.box = json::getIntMatrix(root, "box");
    engine::log("in onGetLiveRoomInfoDone 5");
    live.owner = json::getIntMatrix(root, "owner");
    engine::log("in onGetLiveRoomInfoDone..6");
    live.boardH = json::getBoolMatrix(root, "boardh");
    engine::log("in onGetLiveRoomInfoDone...7");
    live.boardV = json::getBoolMatrix(root, "boardv");
    engine::log("in onGetLiveRoomInfoDone...8");
    live.boardHSeat = readSeatMatrix(root, "boardhseat");
    live.boardVSeat = readSeatMatrix(root, "boardvseat");
    return live;
}

// Fills the room, the players, the id and the seat on move; scores and boards keep their defaults,
// so a listener must not take them for the current game.
liveroom_struct readSignOut(const cJSON* root) {
    liveroom_struct live;
    live.result = 2;
    readRoomData(live.room, root);
    live.players = readSeatPlayers(root, {true, false, "UPDATE signout roomfacebook Id %s"});
    live.room.roomId = json::getString(root, "roomid");
    live.turnIndex = json::getInt(root, "turnindex");
    return live;
}

liveroom_struct readSystemPlayer(const cJSON* root) {
    liveroom_struct live;
    live.result = 18;
    readRoomData(live.room, root);
    live.players = readSeatPlayers(root, {false, false, "system player facebook Id %s"});
    live.room.roomId = json::getString(root, "roomid");
    return live;
}

room_struct readRoom(const cJSON* root) {
    room_struct room;
    readRoomData(room, root);
    return room;
}

}  // namespace

// The scope stands outside the try block, so a client that a listener terminated is freed only
// after the catch has run. An exception ends this notification alone; the receive loop goes on
// with the next message. root and text belong to parsed, which therefore has to live until
// dispatchNotify returns.
void Client::handleNotify(const notify_struct& notification) {
    PumpScope scope(this);
    try {
        ParsedPayload parsed(notification.payload.data(), notification.payloadSize);
        dispatchNotify(notification, parsed.root(), parsed.text());
    } catch (const std::exception& e) {
        engine::log("exception occur in handle notify %s", e.what());
    }
}

void Client::dispatchNotify(const notify_struct& n, const cJSON* root, const char* text) {
    NotificationListener* l = notificationListener_;
    if (l == nullptr) return;
    using namespace json;
    switch (n.updateType) {
    case 16: {
        lobby_struct lobby;
        readLobbyData(lobby, root);
        l->onUserJoinedLobby(lobby, getString(root, "user"));
        break;
    }
    case 2: {
        engine::log("UPDATE signout");
        if (roomListener_ == nullptr) break;
        std::string left = getString(root, "leftuserplayerid");
        std::string name = getString(root, "playername");
        int active = getInt(root, "activeplayercount");
        roomListener_->onSignOutFromRoomDone(readSignOut(root), left, name, active);
        break;
    }
    case 5: {
        liveroom_struct live = readLiveRoom(root, text);
        engine::log("BEFORE onGetLiveRoomInfoDone");
        if (roomListener_ != nullptr) roomListener_->onGetLiveRoomInfoDone(live);
        break;
    }
    case 9: l->onChatReceived({getString(root, "chat"), getString(root, "sender"), getString(root, "sendername")}); break;
    case 7: l->onPrivateChatReceived(getString(root, "sender"), getString(root, "chat")); break;
    case 10: {
        // The payload is raw bytes here, not JSON. Only the first payloadSize bytes are copied,
        // and the listener gets a pointer into that copy, which dies at the end of the case: it
        // must copy what it wants to keep. The false says the update came over TCP; udpnotify
        // passes true.
        std::vector<unsigned char> copy(n.payload.begin(), n.payload.begin() + n.payloadSize);
        l->onUpdatePeersReceived(copy.data(), n.payloadSize, false);
        break;
    }
    case 1: l->onRoomCreated(readRoom(root)); break;
    case 19: l->onReuestHasSent(getString(root, "roomid")); break;
    case 18:
        // This is where a created system player is announced; the answer to the request itself
        // goes to onSubscribeRoomDone.
        if (roomListener_ != nullptr) roomListener_->onSystemPlayerCreated(readSystemPlayer(root));
        break;
    case 3: l->onUserJoinedRoom(readRoom(root), getString(root, "User")); break;
    case 6:
        engine::log("User has left");
        l->onUserLeftRoom(readRoom(root), getString(root, "User"));
        break;
    case 4:
        engine::log("TYPE : onGameStarted");
        l->onGameStarted(getString(root, "sender"), getString(root, "id"), getString(root, "nextturn"),
                         getInt(root, "nextturnindex"));
        break;
    case 17: l->onGameStopped(getString(root, "sender"), getString(root, "id")); break;
    case 8: l->onMoveCompleted(readMoveEvent(root)); break;
    case 14: l->onUserPaused(getString(root, "user"), getString(root, "id"), getBool(root, "isLobby")); break;
    case 15: l->onUserResumed(getString(root, "user"), getString(root, "id"), getBool(root, "isLobby")); break;
    case 11:
        l->onUserChangeRoomProperty(readRoom(root), getString(root, "sender"), readProperties(root, "properties"),
                                    readProperties(root, "lockProperties"));
        break;
    // An unknown update type is dropped without a log line or a callback.
    default: break;
    }
}

// Takes no PumpScope of its own: readUdpOnce calls it inside the one update() holds, so a listener
// may call terminate() from here.
void Client::udpnotify(const notify_struct& n) {
    if (n.updateType != 10 || notificationListener_ == nullptr) return;
    std::vector<unsigned char> copy(n.payload.begin(), n.payload.begin() + n.payloadSize);
    notificationListener_->onUpdatePeersReceived(copy.data(), n.payloadSize, true);
}

}  // namespace GridlarkGame
