// The eight listener interfaces through which the game hears from the room server. Every
// operation has an empty default body: override only what you need. Operations are listed in
// the order of the client's dispatch tables. The client does not own listeners.
#pragma once

#include <string>
#include <vector>

#include "roomclient/Records.h"

namespace GridlarkGame {

class ConnectionRequestListener {
public:
    virtual void onConnectDone(int /*result*/) {}
    virtual void onDisconnectDone(int /*result*/) {}
    virtual void onInitUDPDone(int /*result*/) {}
};

class LobbyRequestListener {
public:
    virtual void onJoinLobbyDone(lobby_struct /*lobby*/) {}
    virtual void onLeaveLobbyDone(lobby_struct /*lobby*/) {}
    virtual void onSubscribeLobbyDone(lobby_struct /*lobby*/) {}
    virtual void onUnsubscribeLobbyDone(lobby_struct /*lobby*/) {}
    virtual void onGetLiveLobbyInfoDone(livelobby_struct /*lobby*/) {}
};

class NotificationListener {
public:
    virtual void onRoomCreated(room_struct /*room*/) {}
    virtual void onRoomDestroyed(room_struct /*room*/) {}
    virtual void onUserLeftRoom(room_struct /*room*/, std::string /*user*/) {}
    virtual void onUserJoinedRoom(room_struct /*room*/, std::string /*user*/) {}
    virtual void onUserLeftLobby(lobby_struct /*lobby*/, std::string /*user*/) {}
    virtual void onUserJoinedLobby(lobby_struct /*lobby*/, std::string /*user*/) {}
    virtual void onChatReceived(chat_struct /*chat*/) {}
    virtual void onReuestHasSent(std::string /*text*/) {}
    virtual void onPrivateChatReceived(std::string /*sender*/, std::string /*message*/) {}
    virtual void onUpdatePeersReceived(unsigned char* /*bytes*/, int /*length*/, bool /*udp*/) {}
    virtual void onUserChangeRoomProperty(room_struct /*room*/, std::string /*sender*/, PropertyMap /*properties*/,
                                          PropertyMap /*locks*/) {}
    virtual void onUserPaused(std::string /*user*/, std::string /*id*/, bool /*lobby*/) {}
    virtual void onUserResumed(std::string /*user*/, std::string /*id*/, bool /*lobby*/) {}
    virtual void onGameStarted(std::string /*sender*/, std::string /*roomId*/, std::string /*nextTurn*/,
                               int /*nextTurnIndex*/) {}
    virtual void onGameStopped(std::string /*sender*/, std::string /*roomId*/) {}
    virtual void onMoveCompleted(move_struct /*move*/) {}
};

class ChatRequestListener {
public:
    virtual void onSendChatDone(int /*result*/) {}
    virtual void onSendPrivateChatDone(int /*result*/) {}
};

class RoomRequestListener {
public:
    virtual void onSubscribeRoomDone(room_struct /*room*/, player_struct /*player*/) {}
    virtual void onSignOutFromRoomDone(liveroom_struct /*room*/, std::string /*leftPlayerId*/,
                                       std::string /*playerName*/, int /*activePlayerCount*/) {}
    virtual void onUnsubscribeRoomDone(room_struct /*room*/) {}
    virtual void onJoinRoomDone(room_struct /*room*/) {}
    virtual void onLeaveRoomDone(room_struct /*room*/) {}
    virtual void onGetLiveRoomInfoDone(liveroom_struct /*room*/) {}
    virtual void onSystemPlayerCreated(liveroom_struct /*room*/) {}
    virtual void onSetCustomRoomDataDone(liveroom_struct /*room*/) {}
    virtual void onUpdatePropertyDone(liveroom_struct /*room*/) {}
    virtual void onLockPropertiesDone(int /*result*/) {}
    virtual void onUnlockPropertiesDone(int /*result*/) {}
    virtual void onTopTenPlayersReceived(top10users_struct /*players*/) {}
};

class TurnBasedRoomRequestListener {
public:
    virtual void onStartGameDone(int /*result*/) {}
    virtual void onStopGameDone(int /*result*/) {}
    virtual void onSendMoveDone(int /*result*/) {}
    virtual void onGetMoveHistoryDone(int /*result*/, std::vector<move_struct> /*moves*/) {}
};

class ZoneRequestListener {
public:
    virtual void onCreateRoomDone(room_struct /*room*/) {}
    virtual void onDeleteRoomDone(room_struct /*room*/) {}
    virtual void onGetAllRoomsDone(liveresult_struct /*result*/) {}
    virtual void onGetOnlineUsersDone(liveresult_struct /*result*/) {}
    virtual void onGetLiveUserInfoDone(liveuser_struct /*user*/) {}
    virtual void onSetCustomUserInfoDone(liveuser_struct /*user*/) {}
    virtual void onGetMatchedRoomsDone(matchedroom_struct /*rooms*/) {}
};

class UpdateRequestListener {
public:
    virtual void onSendUpdateDone(int /*result*/) {}
};

}  // namespace GridlarkGame
