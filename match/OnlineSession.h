// The match's side of the room client: the one listener the scene hands the client. The move
// notice is read here and turned into commands on the match state (the line, the seat on move,
// the end of a game), against the server's own record of this game's lines that the session
// keeps; the other notices go to the scene's handler of the same name. The scene itself listens
// to nothing.
#pragma once

#include <string>

#include "board/Board.h"
#include "roomclient/Listeners.h"

class gameScene;
namespace GridlarkGame {
class Client;
}  // namespace GridlarkGame

namespace gridlark::match {

class OnlineSession : public GridlarkGame::ConnectionRequestListener,
                      public GridlarkGame::NotificationListener,
                      public GridlarkGame::RoomRequestListener,
                      public GridlarkGame::ChatRequestListener,
                      public GridlarkGame::ZoneRequestListener,
                      public GridlarkGame::TurnBasedRoomRequestListener {
public:
    explicit OnlineSession(gameScene& scene) : scene_(scene) {}
    OnlineSession(const OnlineSession&) = delete;
    OnlineSession& operator=(const OnlineSession&) = delete;

    void attach(GridlarkGame::Client& client);  // the client's six listeners are this session
    static void detach(GridlarkGame::Client& client);  // the client listens to nobody

    // ---- connection
    void onConnectDone(int result) override;
    void onDisconnectDone(int result) override;
    // ---- room
    void onJoinRoomDone(GridlarkGame::room_struct room) override;
    void onSubscribeRoomDone(GridlarkGame::room_struct room, GridlarkGame::player_struct player) override;
    void onGetLiveRoomInfoDone(GridlarkGame::liveroom_struct room) override;
    void onSystemPlayerCreated(GridlarkGame::liveroom_struct room) override;
    void onSignOutFromRoomDone(GridlarkGame::liveroom_struct room, std::string leftPlayerId, std::string leftPlayerName,
                               int activeCount) override;
    // ---- notices
    void onRoomCreated(GridlarkGame::room_struct room) override;
    void onGameStarted(std::string sender, std::string roomId, std::string nextTurn, int nextTurnIndex) override;
    void onMoveCompleted(GridlarkGame::move_struct move) override;
    void onChatReceived(GridlarkGame::chat_struct chat) override;
    void onPrivateChatReceived(std::string sender, std::string message) override;
    // ---- turns
    void onStartGameDone(int result) override;
    void onSendMoveDone(int result) override;

    // ---- the server's record of this game's lines: what its notices (and, after a resync, its
    // live room) said was drawn. A line drawn here but not yet reported is not in it.
    void forgetReportedLines();                      // a game starts
    void takeAsReported(const board::Board& board);  // a resync: the board is the server's record

private:
    int* reportedLine(const board::Board& board, const board::Line& line);  // its mark, or null off the board

    gameScene& scene_;
    board::Board::HorizontalLines reportedH_{};
    board::Board::VerticalLines reportedV_{};
};

}  // namespace gridlark::match
