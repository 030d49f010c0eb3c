// Online move sync: a drawn line goes to the room server as move data ("H-r-c" / "V-r-c", empty
// for a turn that ran out, "H-100-100" for an idle game); every move comes back from the server
// with the seat that moves next. Others' lines are applied here, our own echo is not, and the
// game-over marker 1111 settles the game. Nothing from the server is trusted before it is
// checked: unknown forms, numbers and seats draw nothing.
#include <charconv>
#include <cstdio>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "roomclient/Client.h"
#include "match/gameScene.h"

namespace {

constexpr int kNoLine = -1;
constexpr int kIdleMarker = 100;
constexpr const char* kGameOverMarker = "1111";

bool readNumber(const std::string& text, int& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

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
void gameScene::applyMoveFields(const std::vector<std::string>& fields, bool fromOther) {
    if (!fromOther || fields.size() < 3) return;
    int r = 0, c = 0;
    if (!readNumber(fields[1], r) || !readNumber(fields[2], c)) return;
    if (r == kNoLine || c == kNoLine || r == kIdleMarker || c == kIdleMarker) return;
    const bool horizontal = fields[0] == "H";
    if (!horizontal && fields[0] != "V") return;
    // The lines of the system player this device plays were drawn when they were chosen.
    const bool onBoard = horizontal ? isHorizontalLine(r, c) && hedge[r][c] > 0 : isVerticalLine(r, c) && vedge[r][c] > 0;
    if (onBoard) {
        engine::log("move %c-%d-%d of another seat is already on the board", horizontal ? 'H' : 'V', r, c);
        return;
    }
    if (horizontal) hmove(r, c);
    else vmove(r, c);
}

void gameScene::onMoveCompleted(GridlarkGame::move_struct m) {
    lastMoveTime = engine::Clock::nowMillis() / 1000.0;
    if (!m.moveData.empty() && m.moveData.size() <= kMaxMoveDataLength) {
        const std::vector<std::string> fields = split(m.moveData, '-');
        applyMoveFields(fields, m.sender != currentPlayer.accountId);
        if (fields.size() == 6 && fields[3] == kGameOverMarker) {
            int winner = -1, extra = 0;
            readNumber(fields[4], winner);
            readNumber(fields[5], extra);
            engine::log("winner");
            room.isActive = 0;  // the room waits for its next start
            // A winner that is no seat here still ends the game, with nobody paid (kMaxSeats is
            // never a seat, ours or the system player's).
            if (isSeat(winner)) winnerIndex = winner;
            systemGameOver(isSeat(winner) ? winner : kMaxSeats, extra);
        }
    }
    movePending = false;
    if (!isSeat(m.nextTurnIndex)) {
        engine::log("next turn index %d is no seat; the turn stays with seat %d", m.nextTurnIndex, turnIndex);
        return;
    }
    turnIndex = m.nextTurnIndex;
    if (gameRunning) movetonextturnwithindex(m.nextTurnIndex);
}
