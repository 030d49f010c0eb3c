// Room, turn-based and chat requests. Checked requests answer 5 at once when not connected.
#include "engine/Log.h"
#include "roomclient/Client.h"
#include "roomclient/JsonWriter.h"
#include "roomclient/Timestamp.h"

namespace GridlarkGame {

namespace {

// Builds the JSON body of each room, turn and chat request and hands it to sendHeaded or sendBare
// with its request type. Answers do not return here: dispatchResponse later matches them by that
// number and calls a listener. Many methods first test isConnected() and report a failure through
// a listener before returning, so a caller must expect a callback from inside its own call. The
// rest go straight to the send.
constexpr const char* kRequestNotSent = "Failed to sent request";

// For failures found before sending: only the result is set, and the other fields keep their
// defaults. A listener must look at the result before it uses the room.
room_struct roomWithResult(int result) {
    room_struct room;
    room.result = result;
    return room;
}

liveroom_struct liveRoomWithResult(int result) {
    liveroom_struct live;
    live.result = result;
    return live;
}

}  // namespace

// Makes no connection test of its own, so unlike joinRoomInUserRange it reports nothing itself
// when there is no connection.
void Client::joinRoom(const std::string& roomId, int goldenRoom) {
    engine::log("jon room");
    std::string json = JsonObject().add("roomid", roomId).add("goldenroom", goldenRoom).print();
    engine::log("in join room 1");
    sendHeaded(2, json);
    engine::log("in join room 2");
    engine::log("in join room 3");
}

// Sent as type 4, but its answer is treated as type 2, so success and failure both reach
// onJoinRoomDone, as for joinRoom.
void Client::joinRoomInUserRange(int minUsers, int maxUsers, bool maxPreferred, int goldenRoom) {
    if (!isConnected()) {
        if (roomListener_ != nullptr) roomListener_->onJoinRoomDone(roomWithResult(RESULT_CONNECTION_ERROR));
        return;
    }
    sendHeaded(4, JsonObject()
                      .add("minuser", minUsers)
                      .add("maxuser", maxUsers)
                      .addBool("maxpreferred", maxPreferred)
                      .add("goldenroom", goldenRoom)
                      .print());
}

// onSubscribeRoomDone is also the answer to createSystemPlayerInMyRoom, so a listener should look
// at the player it receives and not assume it is this one.
void Client::subscribeRoom(const std::string& roomId, const std::string& playerId) {
    if (!isConnected()) {
        if (roomListener_ != nullptr)
            roomListener_->onSubscribeRoomDone(roomWithResult(RESULT_CONNECTION_ERROR), player_struct{});
        return;
    }
    sendHeaded(5, JsonObject().add("roomid", roomId).add("playerid", playerId).print());
}

// Answered on the zone listener through onCreateRoomDone, like both createRoom overloads; a caller
// with only a room listener set hears nothing.
void Client::createTurnRoom(const std::string& name, const std::string&, int minUsers, int maxUsers, int turnTime,
                            int goldenRoom) {
    sendHeaded(6, JsonObject()
                      .add("roomowner", name)
                      .add("turntime", turnTime)
                      .add("maxuser", maxUsers)
                      .add("minuser", minUsers)
                      .add("isactive", 0)
                      .add("creationdate", name)
                      .add("turnindex", 0)
                      .add("goldenroom", goldenRoom)
                      .print());
}

void Client::createRoom(const std::string& name, const std::string& owner, int maxUsers) {
    sendHeaded(6, JsonObject()
                      .add("roomowner", name)
                      .add("turntime", owner)
                      .add("maxuser", maxUsers)
                      .add("creationdate", name)
                      .add("turnindex", 0)
                      .print());
}

void Client::createRoom(const std::string& name, const std::string& owner, int maxUsers,
                        const PropertyMap& properties) {
    if (!isConnected()) {
        if (zoneListener_ != nullptr) zoneListener_->onCreateRoomDone(roomWithResult(RESULT_CONNECTION_ERROR));
        return;
    }
    // Text of exactly kMaxRoomPropertiesText bytes still passes. Longer text can give the listener
    // two onCreateRoomDone calls for one request: the size error now and the server's answer
    // later.
    if (printPropertyMap(properties).size() > kMaxRoomPropertiesText && zoneListener_ != nullptr)
        zoneListener_->onCreateRoomDone(roomWithResult(RESULT_SIZE_ERROR));  // reported, and sent all the same
    sendBare(6, JsonObject()
                    .add("roomname", name)
                    .add("roomowner", owner)
                    .add("maxuser", maxUsers)
                    .add("isactive", 0)
                    .add("turntime", 0)
                    .add("turnindex", 0)
                    .add("creationdate", getODataUTCDateFilter())
                    .print());
}

// onSendMoveDone brings only a result code. The move itself is reported through onMoveCompleted,
// from notification type 8.
void Client::sendMove(const std::string& moveData, const std::string& roomId, const std::string& currentTurnPlayerId) {
    if (!isConnected()) {
        if (turnBasedListener_ != nullptr) turnBasedListener_->onSendMoveDone(RESULT_CONNECTION_ERROR);
        return;
    }
    sendHeaded(8, JsonObject()
                      .add("moveData", moveData)
                      .add("roomid", roomId)
                      .add("currentturnplayerid", currentTurnPlayerId)
                      .print());
}

// The answer reaches onStartGameDone with just a result; who moves next comes with notification
// type 4, in onGameStarted.
void Client::startGame(const std::string& roomId) {
    if (!isConnected()) {
        if (turnBasedListener_ != nullptr) turnBasedListener_->onStartGameDone(RESULT_CONNECTION_ERROR);
        return;
    }
    sendHeaded(9, JsonObject().add("roomid", roomId).print());
}

void Client::askForRematch(const std::string& roomId) {
    if (!isConnected()) {
        if (turnBasedListener_ != nullptr) turnBasedListener_->onStartGameDone(RESULT_CONNECTION_ERROR);
        return;
    }
    sendHeaded(9, JsonObject().add("roomid", roomId).add("rematch", 1).print());
}

void Client::stopGame(const std::string& roomId) { sendHeaded(15, JsonObject().add("roomid", roomId).print()); }

// The type 10 answer carries no boards or scores into the listener's record; those are read from
// notification type 5.
void Client::getLiveRoomInfo(const std::string& roomId) {
    sendHeaded(10, JsonObject().add("roomid", roomId).print());
}

void Client::unsubscribeRoom(const std::string& roomId) {
    if (!isConnected()) {
        if (roomListener_ != nullptr) roomListener_->onUnsubscribeRoomDone(roomWithResult(RESULT_CONNECTION_ERROR));
        return;
    }
    sendBare(11, JsonObject().add("roomid", roomId).print());
}

void Client::leaveRoom(const std::string& roomId) {
    if (!isConnected()) {
        if (roomListener_ != nullptr) roomListener_->onLeaveRoomDone(roomWithResult(RESULT_CONNECTION_ERROR));
        return;
    }
    sendBare(12, JsonObject().add("roomid", roomId).print());
}

// No callback follows the answer to type 13. A disconnect() may come right after this call: it
// waits up to kDisconnectDrainMs for bytes still queued, so the sign-out has a chance to leave
// first.
void Client::signOut(const std::string& playerId, const std::string& roomId, const std::string& playerName) {
    sendHeaded(13, JsonObject().add("playerid", playerId).add("roomid", roomId).add("playername", playerName).print());
}

// The count is fixed at 5 and not open to the caller. A failed request gives the same callback
// with an empty list.
void Client::getMoveHistory() {
    if (!isConnected()) {
        if (turnBasedListener_ != nullptr) turnBasedListener_->onGetMoveHistoryDone(RESULT_CONNECTION_ERROR, {});
        return;
    }
    sendBare(68, JsonObject().add("count", 5).print());
}

void Client::createSystemPlayerInMyRoom(const player_struct& player, const std::string& roomId) {
    if (!isConnected()) {
        if (roomListener_ != nullptr) roomListener_->onSystemPlayerCreated(liveRoomWithResult(RESULT_CONNECTION_ERROR));
        return;
    }
    sendHeaded(32, buildSystemPlayerJson(player, roomId, getODataUTCDateFilter(), secretKey_, session_.RECOVERY_ALLOWANCE_TIME));
}

void Client::updatescoreOnserver(const std::string& playerId, int score, const std::string& roomId) {
    if (!isConnected()) {
        // onReuestHasSent takes one string: a failure text here, but a room id when it is called
        // for notification type 19. A listener has to tell the two apart.
        if (notificationListener_ != nullptr) notificationListener_->onReuestHasSent(kRequestNotSent);
        return;
    }
    // dispatchResponse has no branch for type 17, so once the request is sent no listener hears of
    // its result.
    sendHeaded(17, JsonObject().add("playerid", playerId).add("roomid", roomId).add("score", score).print());
}

void Client::updateLastTimeInPlayer(const std::string& playerId, const std::string& currentTurnPlayerId,
                                    const std::string& roomId) {
    if (!isConnected()) {
        if (notificationListener_ != nullptr) notificationListener_->onReuestHasSent(kRequestNotSent);
        return;
    }
    sendHeaded(31, JsonObject()
                       .add("playerid", playerId)
                       .add("currentturnplayerid", currentTurnPlayerId)
                       .add("roomid", roomId)
                       .print());
}

void Client::deleteRoom(const std::string& roomId) {
    // The id travels inside a text wrapper, spaces included: abc is sent as ObjectId(' abc ') with
    // one more space at the end.
    sendHeaded(31, JsonObject().add("roomid", "ObjectId(' " + roomId + " ') ").print());
}

// Needs no arguments, so the body is an empty object; the answer ends in onTopTenPlayersReceived.
void Client::fetchTop10() { sendHeaded(7, JsonObject().print()); }

void Client::sendChat(const std::string& message) {
    // size() counts bytes, not characters, so a character that takes two bytes in UTF-8 counts
    // twice. A message of exactly kMaxChatBytes is sent.
    if (message.size() > kMaxChatBytes) {
        if (chatListener_ != nullptr) chatListener_->onSendChatDone(RESULT_BAD_REQUEST);
        return;
    }
    sendHeaded(3, JsonObject().add("chat", message).print());
}

// The connection is tested before the length, so an overlong message without a connection reports
// the connection error and not the bad request.
void Client::sendPrivateChat(const std::string& to, const std::string& message, const std::string& sender) {
    if (!isConnected()) {
        if (chatListener_ != nullptr) chatListener_->onSendPrivateChatDone(RESULT_CONNECTION_ERROR);
        return;
    }
    if (message.size() > kMaxChatBytes) {
        if (chatListener_ != nullptr) chatListener_->onSendPrivateChatDone(RESULT_BAD_REQUEST);
        return;
    }
    sendHeaded(14, JsonObject().add("to", to).add("chat", message).add("sender", sender).print());
}

// As with type 17, nothing handles an answer to type 16: the one report this method can cause is
// the failure text above the send.
void Client::sendRequestToFriend(const std::string& friendSocialId, const std::string& roomId) {
    if (!isConnected()) {
        if (notificationListener_ != nullptr) notificationListener_->onReuestHasSent(kRequestNotSent);
        return;
    }
    sendHeaded(16, JsonObject().add("friendFacebookId", friendSocialId).add("roomid", roomId).print());
}

}  // namespace GridlarkGame
