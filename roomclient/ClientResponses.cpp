// What the client does with each response: the login answer, then lobby, room, zone and the
// single-result answers, by request type.
#include <cmath>
#include <cstdint>
#include <exception>

#include <cjson/cJSON.h>

#include "engine/Log.h"
#include "roomclient/Client.h"
#include "roomclient/JsonReaders.h"
#include "roomclient/ParsedPayload.h"
#include "roomclient/PumpScope.h"
#include "roomclient/RecordReaders.h"
#include "roomclient/UdpSocket.h"

namespace GridlarkGame {

namespace {

// The wallet the login answer names, or the one the device sent when the answer's is
// missing, not a whole number, or outside what a wallet can hold.
int loginScore(const cJSON* root, int kept) {
    // A missing or non-numeric score becomes -1 and fails the range test below. 1500 is taken;
    // 12.5, -3 and 3000000000 keep the old value. The range is tested before the cast because
    // converting an out-of-range double to int is undefined.
    const cJSON* score = json::member(root, "playerscore");
    const double v = cJSON_IsNumber(score) ? score->valuedouble : -1.0;
    if (v >= 0 && v <= INT32_MAX && std::floor(v) == v) return static_cast<int>(v);
    engine::log("login answer without a usable score; the wallet stays at %d", kept);
    return kept;
}

bool isOneOf(int v, std::initializer_list<int> set) {
    for (int s : set)
        if (v == s) return true;
    return false;
}

}  // namespace

// As in handleNotify, the scope outlives the try block and an exception ends this one response
// only. If it is thrown before the callback, the listener hears nothing about the request.
void Client::handleResponse(const response_struct& response) {
    PumpScope scope(this);
    engine::log("requestType  %d", response.requestType);
    try {
        ParsedPayload parsed(response.payload.data(), response.payloadSize);
        dispatchResponse(response, parsed.root());
    } catch (const std::exception&) {
        engine::log("error in handle response");
    }
}

// The request type is the number the request was sent with. Several types are folded into one
// before they are passed on, so the t a handler receives can differ from r.requestType. A type
// without a branch, such as 16 or 17, is ignored.
void Client::dispatchResponse(const response_struct& r, const cJSON* root) {
    const int t = r.requestType;
    const int result = r.resultCode;
    if (t == 0) {
        handleAuthResponse(r, root);
    } else if (t == 6) {
        // A room-creation answer; taking it for a login answer would overwrite the session.
        handleZoneResponse(t, r, root);
    } else if (isOneOf(t, {66, 67, 37, 21, 24})) {
        handleLobbyResponse(t, r, root);
    } else if (t == 3) {
        if (chatListener_ != nullptr) chatListener_->onSendChatDone(result);
    } else if (t == 14) {
        if (chatListener_ != nullptr) chatListener_->onSendPrivateChatDone(result);
    } else if (t == 30) {
        if (updateListener_ != nullptr) updateListener_->onSendUpdateDone(result);
    } else if (t == 35) {
        if (roomListener_ != nullptr) roomListener_->onLockPropertiesDone(result);
    } else if (t == 36) {
        if (roomListener_ != nullptr) roomListener_->onUnlockPropertiesDone(result);
    } else if (t == 9) {
        engine::log("requestType start_game");
        if (turnBasedListener_ != nullptr) turnBasedListener_->onStartGameDone(result);
    } else if (t == 15) {
        if (turnBasedListener_ != nullptr) turnBasedListener_->onStopGameDone(result);
    } else if (t == 8) {
        if (turnBasedListener_ != nullptr) turnBasedListener_->onSendMoveDone(result);
    } else if (t == 68) {
        // The body is read only on result 0; on a failure the listener is still called, with an
        // empty list.
        if (turnBasedListener_ != nullptr)
            turnBasedListener_->onGetMoveHistoryDone(result, result == 0 ? readMoveHistory(root)
                                                                         : std::vector<move_struct>{});
    } else if (isOneOf(t, {2, 25, 27, 4})) {
        // These four types share the answer of a join, so joinRoom (2) and joinRoomInUserRange (4)
        // both end in onJoinRoomDone.
        handleRoomResponse(2, r, root);
    } else if (isOneOf(t, {12, 5, 13, 11, 10, 22, 26})) {
        // Type 13, the sign-out, has no branch in handleRoomResponse and so gives no callback;
        // onSignOutFromRoomDone is called from notification type 2.
        handleRoomResponse(t, r, root);
    } else if (t == 32) {
        // The answer to createSystemPlayerInMyRoom is handled as a subscription and ends in
        // onSubscribeRoomDone.
        handleRoomResponse(5, r, root);
    } else if (isOneOf(t, {31, 20, 23, 18, 19})) {
        handleZoneResponse(t, r, root);
    } else if (t == 7) {
        handleTopTen(root);
    } else if (isOneOf(t, {28, 29, 38})) {
        handleZoneResponse(t, r, root);
    }
}

void Client::handleAuthResponse(const response_struct& r, const cJSON* root) {
    int result = r.resultCode;
    if (result == RESULT_SUCCESS && !session_.isRegistration && !session_.accountID.empty()) {
        // The device's account id is its only hold on its account: an answer for another one
        // (a broken or hostile server) must not replace it, or the real account is lost.
        const std::string answered = json::getString(root, "playerid");
        if (answered != session_.accountID) {
            engine::log("login answer names player %s, not this device's %s: refused", answered.c_str(),
                        session_.accountID.c_str());
            result = RESULT_REFUSED;
        }
    }
    if (result != RESULT_SUCCESS) {
        unscheduleKeepAlive();
        connectionState_ = STATE_DISCONNECTED;
        discardSocket();
    } else {
        int session = json::getInt(root, "playersessionid");
        session_.accountID = json::getString(root, "playerid");
        // The account exists now: a later login (a recovery) names it instead of registering a
        // new player, which would lose the seat and the fee held in the room.
        session_.isRegistration = false;
        profile_.score = loginScore(root, profile_.score);
        // Entry fees of games that could not finish come back once, with this answer.
        const int refund = json::getInt(root, "playerrefund");
        if (refund > 0 && refund <= INT32_MAX - profile_.score) refund_ += refund;
        session_.playerref = player_struct{};
        session_.playerref.playerId = session_.accountID;
        session_.playerref.name = json::getString(root, "playername");
        session_.playerref.imageUrl = json::getString(root, "playerimageurl");
        session_.playerref.score = profile_.score;
        session_.playerref.gamesPlayed = json::getInt(root, "playergameplayed");
        session_.playerref.gamesWon = json::getInt(root, "playergamewin");
        session_.playerref.socialId = json::getString(root, "playerfacebookid");
        session_.playerref.isVirtual = json::getInt(root, "playervirtual");
        engine::log("player ref %s", session_.playerref.socialId.c_str());
        engine::log("account id from server:- %s and the score is :- %d", session_.accountID.c_str(), profile_.score);
        session_.RoomSessionID = session;
        if (connectionState_ == STATE_RECOVERING) result = RESULT_SUCCESS_RECOVERED;
        connectionState_ = STATE_CONNECTED;
        scheduleKeepAlive();
    }
    if (connectionListener_ != nullptr) connectionListener_->onConnectDone(result);
}

void Client::handleLobbyResponse(int t, const response_struct& r, const cJSON* root) {
    if (lobbyListener_ == nullptr) return;
    lobby_struct lobby;
    readLobbyData(lobby, root);
    // Set after the read, so the server's result code stands whatever readLobbyData put in the
    // record.
    lobby.result = r.resultCode;
    switch (t) {
    case 66: lobbyListener_->onJoinLobbyDone(lobby); break;
    case 21: lobbyListener_->onLeaveLobbyDone(lobby); break;
    case 67: lobbyListener_->onSubscribeLobbyDone(lobby); break;
    case 37: lobbyListener_->onUnsubscribeLobbyDone(lobby); break;
    case 24: {
        livelobby_struct live;
        live.result = r.resultCode;
        readRoomData(live.room, root);
        live.customData = json::getString(root, "data");
        live.users = splitAtSemicolons(json::getString(root, "usernames"));
        lobbyListener_->onGetLiveLobbyInfoDone(live);
        break;
    }
    default: break;
    }
}

void Client::handleRoomResponse(int t, const response_struct& r, const cJSON* root) {
    if (roomListener_ == nullptr) return;
    room_struct room;
    // On a failure the body is not read into the room: the listener gets default fields and the
    // result code. handleZoneResponse differs and reads the body whatever the result.
    if (r.resultCode == RESULT_SUCCESS) readRoomData(room, root);
    room.result = r.resultCode;
    if (t == 2) {
        roomListener_->onJoinRoomDone(room);
    } else if (t == 12) {
        roomListener_->onLeaveRoomDone(room);
    } else if (t == 11) {
        roomListener_->onUnsubscribeRoomDone(room);
    } else if (t == 5) {
        // Serves both a subscription (5) and a created system player (32). The player's fields sit
        // at the top level of the answer, beside those of the room, and are read whatever the
        // result code.
        player_struct player;
        player.name = json::getString(root, "username");
        player.playerId = json::getString(root, "playerid");
        player.sessionId = json::getInt(root, "playersessionid");
        player.socialId = json::getString(root, "playerfacebookid");
        player.imageUrl = json::getString(root, "playerimageurl");
        player.score = json::getInt(root, "playerscore");
        player.isVirtual = json::getInt(root, "playervirtual");
        room.roomId = json::getString(root, "roomid");
        roomListener_->onSubscribeRoomDone(room, player);
    } else if (t == 10) {
        engine::log("onGetLiveRoomInfoDone CALLEDDDDD");
        // Only the room, its players and its id are filled. Turn, scores and boards come with
        // notification type 5, which calls the same callback, so a listener must not take their
        // defaults here for an empty board.
        liveroom_struct live;
        live.result = r.resultCode;
        readRoomData(live.room, root);
        live.players = readSeatPlayers(root, {true, false, "onGetLiveRoomInfoDone facebook Id %s"});
        live.room.roomId = json::getString(root, "roomid");
        roomListener_->onGetLiveRoomInfoDone(live);
    } else if (t == 22 || t == 26) {
        // Both answers fill the same record, custom data, users and properties; only the callback
        // differs.
        liveroom_struct live;
        live.result = r.resultCode;
        readRoomData(live.room, root);
        live.customData = json::getString(root, "data");
        live.joinedUsers = splitAtSemicolons(json::getString(root, "usernames"));
        live.properties = readProperties(root, "properties");
        if (t == 22) roomListener_->onSetCustomRoomDataDone(live);
        else roomListener_->onUpdatePropertyDone(live);
    }
}

// Room creation (6) is answered here, so onCreateRoomDone belongs to the zone listener and not to
// the room listener.
void Client::handleZoneResponse(int t, const response_struct& r, const cJSON* root) {
    if (zoneListener_ == nullptr) return;
    room_struct room;
    readRoomData(room, root);
    room.result = r.resultCode;
    if (t == 31) {
        zoneListener_->onDeleteRoomDone(room);
    } else if (t == 6) {
        zoneListener_->onCreateRoomDone(room);
    } else if (t == 20 || t == 23) {
        liveuser_struct user;
        user.result = r.resultCode;
        user.name = json::getString(root, "name");
        user.customData = json::getString(root, "custom");
        user.locationId = json::getString(root, "locationId");
        if (t == 20) zoneListener_->onGetLiveUserInfoDone(user);
        else zoneListener_->onSetCustomUserInfoDone(user);
    } else if (t == 18 || t == 19) {
        liveresult_struct list;
        list.result = r.resultCode;
        // The list arrives as one string; type 18 reads it from "ids" and type 19 from "names".
        list.list = splitAtSemicolons(json::getString(root, t == 18 ? "ids" : "names"));
        if (t == 18) zoneListener_->onGetAllRoomsDone(list);
        else zoneListener_->onGetOnlineUsersDone(list);
    } else if (t == 28 || t == 29 || t == 38) {
        // Types 28, 29 and 38 share one callback that is not told which request it answers; a
        // caller with several under way must keep track itself.
        matchedroom_struct matched;
        matched.result = r.resultCode;
        matched.rooms = readMatchedRooms(root);
        zoneListener_->onGetMatchedRoomsDone(matched);
    }
}

void Client::handleTopTen(const cJSON* root) {
    if (roomListener_ == nullptr) return;
    top10users_struct top;
    // One walk, and ten entries at most whatever the server sent.
    const cJSON* array = json::memberNoCase(root, "players");
    for (const cJSON* e = array ? array->child : nullptr; e != nullptr && top.players.size() < 10; e = e->next) {
        auto str = [&](const char* key) { return json::stringValue(json::memberNoCase(e, key)); };
        auto num = [&](const char* key) { return json::intValue(json::memberNoCase(e, key)); };
        player_struct p;
        p.name = str("pname");
        p.imageUrl = str("pimgurl");
        p.gamesWon = num("wgame");
        p.gamesPlayed = num("tpgame");
        p.score = num("pscore");
        top.players.push_back(std::move(p));
    }
    roomListener_->onTopTenPlayersReceived(top);
}

// On success an empty datagram goes back, like the one initUDP() sent to open the exchange. The
// listener is told the result in both cases. The socket is checked because it may be gone by the
// time the answer is handled.
void Client::udpresponse(const response_struct& response) {
    if (response.resultCode == RESULT_SUCCESS && udpSocket_) udpSocket_->sockSend("", 0);  // hello acknowledgement
    if (connectionListener_ != nullptr) connectionListener_->onInitUDPDone(response.resultCode);
}

}  // namespace GridlarkGame
