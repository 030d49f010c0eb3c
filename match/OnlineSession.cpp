#include "match/OnlineSession.h"

#include <utility>

#include "match/gameScene.h"
#include "roomclient/Client.h"

namespace gridlark::match {

void OnlineSession::attach(GridlarkGame::Client& client) {
    client.setConnectionRequestListener(this);
    client.setNotificationListener(this);
    client.setRoomRequestListener(this);
    client.setChatRequestListener(this);
    client.setZoneRequestListener(this);
    client.setTurnBasedRoomRequestListener(this);
}

void OnlineSession::detach(GridlarkGame::Client& client) {
    client.setConnectionRequestListener(nullptr);
    client.setNotificationListener(nullptr);
    client.setRoomRequestListener(nullptr);
    client.setChatRequestListener(nullptr);
    client.setZoneRequestListener(nullptr);
    client.setTurnBasedRoomRequestListener(nullptr);
}

void OnlineSession::onConnectDone(int result) { scene_.onConnectDone(result); }
void OnlineSession::onDisconnectDone(int result) { scene_.onDisconnectDone(result); }

void OnlineSession::onJoinRoomDone(GridlarkGame::room_struct room) { scene_.onJoinRoomDone(std::move(room)); }
void OnlineSession::onSubscribeRoomDone(GridlarkGame::room_struct room, GridlarkGame::player_struct player) {
    scene_.onSubscribeRoomDone(std::move(room), std::move(player));
}
void OnlineSession::onGetLiveRoomInfoDone(GridlarkGame::liveroom_struct room) {
    scene_.onGetLiveRoomInfoDone(std::move(room));
}
void OnlineSession::onSystemPlayerCreated(GridlarkGame::liveroom_struct room) {
    scene_.onSystemPlayerCreated(std::move(room));
}
void OnlineSession::onSignOutFromRoomDone(GridlarkGame::liveroom_struct room, std::string leftPlayerId,
                                          std::string leftPlayerName, int activeCount) {
    scene_.onSignOutFromRoomDone(std::move(room), std::move(leftPlayerId), std::move(leftPlayerName), activeCount);
}

void OnlineSession::onRoomCreated(GridlarkGame::room_struct room) { scene_.onRoomCreated(std::move(room)); }
void OnlineSession::onGameStarted(std::string sender, std::string roomId, std::string nextTurn, int nextTurnIndex) {
    scene_.onGameStarted(std::move(sender), std::move(roomId), std::move(nextTurn), nextTurnIndex);
}
void OnlineSession::onChatReceived(GridlarkGame::chat_struct chat) { scene_.onChatReceived(std::move(chat)); }
void OnlineSession::onPrivateChatReceived(std::string sender, std::string message) {
    scene_.onPrivateChatReceived(std::move(sender), std::move(message));
}

void OnlineSession::onStartGameDone(int result) { scene_.onStartGameDone(result); }
void OnlineSession::onSendMoveDone(int result) { scene_.onSendMoveDone(result); }

}  // namespace gridlark::match
