// Online move sync: a drawn line goes to the room server as move data ("H-r-c" / "V-r-c", empty
// for a turn that ran out, "H-100-100" for an idle game); every move comes back from the server
// with the seat that moves next. Others' lines are applied here, our own echo is not, and the
// game-over marker 1111 settles the game. Nothing from the server is trusted before it is
// checked: unknown forms, numbers and seats draw nothing.
#include <charconv>
#include <cstdio>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/TestEvents.h"
#include "roomclient/Client.h"
#include "match/MatchEvents.h"
#include "match/gameScene.h"

namespace {

constexpr int kNoLine = -1;
constexpr const char* kGameOverMarker = "1111";

bool readNumber(const std::string& text, int& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// One move as the server relays it, read once: its line when it names one ("H-r-c" / "V-r-c",
// not a turn that ran out nor the idle marker H-100-100), and the game-over form
// line-1111-winner-extra.
struct ReceivedMove {
    bool hasLine = false;
    gridlark::board::Line line;
    bool gameOver = false;
    int winner = -1;
    int extra = 0;
};

ReceivedMove readMove(const std::string& moveData) {
    ReceivedMove move;
    const std::vector<std::string> fields = gameScene::split(moveData, '-');
    if (fields.size() >= 3) move.hasLine = gridlark::board::parseLineName(fields[0] + "-" + fields[1] + "-" + fields[2], move.line);
    if (fields.size() == 6 && fields[3] == kGameOverMarker) {
        move.gameOver = true;
        readNumber(fields[4], move.winner);
        readNumber(fields[5], move.extra);
    }
    return move;
}

int seatOfAccount(const std::vector<Player_C>& players, const std::string& accountId) {
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i].accountId == accountId) return static_cast<int>(i);
    return -1;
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

// The server's own record of this game's lines: what its notices (and, after a resync, its live
// room) said was drawn. A line drawn here but not yet reported is not in it.
int* gameScene::reportedLine(const gridlark::board::Line& line) {
    if (!boardState.isLine(line)) return nullptr;
    const auto r = static_cast<size_t>(line.r), c = static_cast<size_t>(line.c);
    return line.horizontal ? &serverHedge[r][c] : &serverVedge[r][c];
}

void gameScene::onMoveCompleted(GridlarkGame::move_struct m) {
    lastMoveTime = engine::Clock::nowMillis() / 1000.0;
    if (!m.moveData.empty() && m.moveData.size() <= kMaxMoveDataLength) {
        const ReceivedMove move = readMove(m.moveData);
        // A line the server has reported already is a notice come once more (the resync counted
        // it): it changes nothing, not even the turn.
        int* reported = move.hasLine ? reportedLine(move.line) : nullptr;
        if (reported && *reported) {
            engine::log("move %s came again; nothing changes", m.moveData.c_str());
            return;
        }
        if (reported) *reported = 1;
        if (move.hasLine) {
            applyReceivedLine(move.line, m.sender != currentPlayer.accountId);
            engine::emitTestEvent(gridlark::events::kMoveApplied,
                                  {{"line", gridlark::board::lineName(move.line)}, {"seat", seatOfAccount(players, m.sender)}});
        }
        if (move.gameOver) {
            const int winner = move.winner, extra = move.extra;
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
    matchState.setMover(m.nextTurnIndex);
    if (gameRunning) movetonextturnwithindex(m.nextTurnIndex);
}
