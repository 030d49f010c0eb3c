// Online move sync: a drawn line goes to the room server as move data ("H-r-c" / "V-r-c", empty
// for a turn that ran out, "H-100-100" for an idle game); every move comes back from the server
// with the seat that moves next, and the online session reads it (match/OnlineMoves.cpp).
// Others' lines are applied here, our own echo is not.
#include <cstdio>
#include <utility>

#include "engine/Log.h"
#include "roomclient/Client.h"
#include "match/gameScene.h"

namespace {

constexpr int kNoLine = -1;

}  // namespace

void gameScene::sendData(int r, int c, bool horizontal, const std::string& accountId) {
    std::string moveData;
    if (r != kNoLine) {
        char text[48];
        std::snprintf(text, sizeof text, "%c-%d-%d", horizontal ? 'H' : 'V', r, c);
        moveData = text;
    }
    if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance())
        client->sendMove(moveData, room.roomId, accountId);
}

void gameScene::onSendMoveDone(int result) {
    if (result == GridlarkGame::RESULT_CONNECTION_ERROR) engine::log("CONNECTION ERROR.....onSendMoveDone");
}

// Another player's line: applied through the rules, which refuse a line off the board or drawn.
void gameScene::applyReceivedLine(const gridlark::board::Line& line, bool fromOther) {
    if (!fromOther) return;
    // The lines of the system player this device plays were drawn when they were chosen.
    if (boardState.isDrawn(line)) {
        engine::log("move %s of another seat is already on the board", gridlark::board::lineName(line).c_str());
        return;
    }
    if (line.horizontal) hmove(line.r, line.c);
    else vmove(line.r, line.c);
}

// The online session reads the notice (match/OnlineMoves.cpp).
void gameScene::onMoveCompleted(GridlarkGame::move_struct m) { onlineSession.onMoveCompleted(std::move(m)); }
