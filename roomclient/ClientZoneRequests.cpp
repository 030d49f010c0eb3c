// Zone, lobby, property and peer-update requests. Checked requests answer 5 at once when not
// connected.
#include "roomclient/Client.h"
#include "roomclient/JsonWriter.h"
#include "roomclient/UdpSocket.h"

namespace GridlarkGame {

namespace {

// Makes a failure record: the result field takes the given code and the other members stay as
// default construction leaves them. Record can't be deduced from the argument, so each caller
// names the struct its callback takes.
template <typename Record>
Record withResult(int result) {
    Record r;
    r.result = result;
    return r;
}

// Puts a semicolon before every key but the first: {"a", "b"} gives "a;b", a single key gives just
// that key, and an empty vector gives "".
std::string joinKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (size_t i = 0; i < keys.size(); ++i) out += (i == 0 ? "" : ";") + keys[i];
    return out;
}

// Shared body of the five lobby requests below, which carry no other lobby details.
std::string primaryLobbyJson() { return JsonObject().addBool("isPrimary", true).print(); }

}  // namespace

void Client::getAllRooms() {
    // The failure callback runs inside this call, before it returns, so a listener must be ready
    // for it while the caller is still mid-statement. With no listener set the failure goes
    // unreported. The other struct-reporting requests below follow the same pattern.
    if (!isConnected()) {
        if (zoneListener_ != nullptr) zoneListener_->onGetAllRoomsDone(withResult<liveresult_struct>(RESULT_CONNECTION_ERROR));
        return;
    }
    sendBare(18, "");
}

void Client::getOnlineUsers() {
    if (!isConnected()) {
        if (zoneListener_ != nullptr)
            zoneListener_->onGetOnlineUsersDone(withResult<liveresult_struct>(RESULT_CONNECTION_ERROR));
        return;
    }
    sendBare(19, "");
}

void Client::getLiveUserInfo(const std::string& userName) {
    if (!isConnected()) {
        if (zoneListener_ != nullptr)
            zoneListener_->onGetLiveUserInfoDone(withResult<liveuser_struct>(RESULT_CONNECTION_ERROR));
        return;
    }
    sendBare(20, JsonObject().add("name", userName).print());
}

// A failure here goes to the room listener, while the user-data counterpart below reports to the
// zone listener.
void Client::setCustomRoomData(const std::string& roomId, const std::string& data) {
    if (!isConnected()) {
        if (roomListener_ != nullptr)
            roomListener_->onSetCustomRoomDataDone(withResult<liveroom_struct>(RESULT_CONNECTION_ERROR));
        return;
    }
    sendBare(22, JsonObject().add("id", roomId).add("data", data).print());
}

// The matching callback is onSetCustomUserInfoDone, although the request speaks of user data.
void Client::setCustomUserData(const std::string& userName, const std::string& data) {
    if (!isConnected()) {
        if (zoneListener_ != nullptr)
            zoneListener_->onSetCustomUserInfoDone(withResult<liveuser_struct>(RESULT_CONNECTION_ERROR));
        return;
    }
    sendBare(23, JsonObject().add("name", userName).add("data", data).print());
}

// One request carries both changes: the map travels as its printed text and the removals as a
// semicolon list. Both fields are present even when one side is empty, so removing nothing sends
// "remove" with an empty string.
void Client::updateRoomProperties(const std::string& roomId, const PropertyMap& addOrUpdate,
                                  const std::vector<std::string>& remove) {
    if (!isConnected()) {
        if (roomListener_ != nullptr)
            roomListener_->onUpdatePropertyDone(withResult<liveroom_struct>(RESULT_CONNECTION_ERROR));
        return;
    }
    sendBare(26, JsonObject()
                     .add("id", roomId)
                     .add("addOrUpdate", printPropertyMap(addOrUpdate))
                     .add("remove", joinKeys(remove))
                     .print());
}

void Client::joinRoomWithProperties(const PropertyMap& properties) {
    if (!isConnected()) {
        if (roomListener_ != nullptr) roomListener_->onJoinRoomDone(withResult<room_struct>(RESULT_CONNECTION_ERROR));
        return;
    }
    // The map is printed first and handed to add as a string value.
    sendBare(27, JsonObject().add("properties", printPropertyMap(properties)).print());
}

// Shares onGetMatchedRoomsDone with getRoomsInUserRange, and both build the same failure record,
// so the listener can't tell from it which query failed.
void Client::getRoomWithProperties(const PropertyMap& properties) {
    if (!isConnected()) {
        if (zoneListener_ != nullptr)
            zoneListener_->onGetMatchedRoomsDone(withResult<matchedroom_struct>(RESULT_CONNECTION_ERROR));
        return;
    }
    // Here addObject takes the map itself, unlike the join request above, which prints it first.
    sendBare(29, JsonObject().addObject("properties", properties).print());
}

// The bounds go out as given; no check here that minUsers is at most maxUsers.
void Client::getRoomsInUserRange(int minUsers, int maxUsers) {
    if (!isConnected()) {
        if (zoneListener_ != nullptr)
            zoneListener_->onGetMatchedRoomsDone(withResult<matchedroom_struct>(RESULT_CONNECTION_ERROR));
        return;
    }
    // Goes out headed rather than bare: the frame starts with "3800", then the ten-byte session-id
    // field, and the JSON follows from byte 14.
    sendHeaded(38, JsonObject().add("minUsers", minUsers).add("maxUsers", maxUsers).print());
}

// The lock and unlock callbacks take the plain result code instead of a record, so withResult
// isn't needed.
void Client::lockProperties(const PropertyMap& properties) {
    if (!isConnected()) {
        if (roomListener_ != nullptr) roomListener_->onLockPropertiesDone(RESULT_CONNECTION_ERROR);
        return;
    }
    sendBare(35, JsonObject().add("lockProperties", printPropertyMap(properties)).print());
}

// Unlocking needs just the names, so it takes keys where lockProperties takes a full map.
void Client::unlockProperties(const std::vector<std::string>& keys) {
    if (!isConnected()) {
        if (roomListener_ != nullptr) roomListener_->onUnlockPropertiesDone(RESULT_CONNECTION_ERROR);
        return;
    }
    sendBare(36, JsonObject().add("unlockProperties", joinKeys(keys)).print());
}

void Client::joinLobby() {
    if (!isConnected()) {
        if (lobbyListener_ != nullptr) lobbyListener_->onJoinLobbyDone(withResult<lobby_struct>(RESULT_CONNECTION_ERROR));
        return;
    }
    sendBare(66, primaryLobbyJson());
}

void Client::leaveLobby() {
    if (!isConnected()) {
        if (lobbyListener_ != nullptr) lobbyListener_->onLeaveLobbyDone(withResult<lobby_struct>(RESULT_CONNECTION_ERROR));
        return;
    }
    sendBare(21, primaryLobbyJson());
}

void Client::subscribeLobby() {
    if (!isConnected()) {
        if (lobbyListener_ != nullptr)
            lobbyListener_->onSubscribeLobbyDone(withResult<lobby_struct>(RESULT_CONNECTION_ERROR));
        return;
    }
    sendBare(67, primaryLobbyJson());
}

void Client::unsubscribeLobby() {
    if (!isConnected()) {
        if (lobbyListener_ != nullptr)
            lobbyListener_->onUnsubscribeLobbyDone(withResult<lobby_struct>(RESULT_CONNECTION_ERROR));
        return;
    }
    sendBare(37, primaryLobbyJson());
}

void Client::getLiveLobbyInfo() {
    if (!isConnected()) {
        if (lobbyListener_ != nullptr)
            lobbyListener_->onGetLiveLobbyInfoDone(withResult<livelobby_struct>(RESULT_CONNECTION_ERROR));
        return;
    }
    sendBare(24, primaryLobbyJson());
}

void Client::sendUpdate(const unsigned char* bytes, int length) {
    if (!isConnected()) {
        if (updateListener_ != nullptr) updateListener_->onSendUpdateDone(RESULT_CONNECTION_ERROR);
        return;
    }
    if (length > kMaxUpdateBytes || length < 0) {
        if (updateListener_ != nullptr) updateListener_->onSendUpdateDone(RESULT_BAD_REQUEST);
        return;
    }
    int frameLength = 0;
    sendFrame(buildRoomRequest(30, bytes, length, frameLength, kBinaryFlagTcp, session_.RoomSessionID), 30);
}

void Client::sendUdpUpdate(const unsigned char* bytes, int length) {
    if (!isConnected() || length > kMaxUpdateBytes || length < 0 || !udpSocket_) return;
    int frameLength = 0;
    std::string frame = buildRoomRequest(30, bytes, length, frameLength, kBinaryFlagUdp, session_.RoomSessionID);
    udpSocket_->sockSend(frame.data(), frameLength);
}

}  // namespace GridlarkGame
