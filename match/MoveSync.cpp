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
constexpr int kIdleMarker = 100;
constexpr const char* kGameOverMarker = "1111";

bool readNumber(const std::string& text, int& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// "H-r-c" / "V-r-c" when the move's fields name a line, "" for a turn that ran out or the idle marker.
std::string lineOfMove(const std::vector<std::string>& fields) {
    int r = 0, c = 0;
    if (fields.size() < 3 || (fields[0] != "H" && fields[0] != "V")) return "";
    if (!readNumber(fields[1], r) || !readNumber(fields[2], c) || r < 0 || c < 0 || r == kIdleMarker || c == kIdleMarker)
        return "";
    return fields[0] + "-" + std::to_string(r) + "-" + std::to_string(c);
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

// The server's own record of this game's lines: what its notices (and, after a resync, its live
// room) said was drawn. A line drawn here but not yet reported is not in it.
int* gameScene::reportedLine(const std::vector<std::string>& fields) {
    int r = 0, c = 0;
    if (fields.size() < 3 || !readNumber(fields[1], r) || !readNumber(fields[2], c)) return nullptr;
    if (fields[0] == "H" && isHorizontalLine(r, c)) return &serverHedge[static_cast<size_t>(r)][static_cast<size_t>(c)];
    if (fields[0] == "V" && isVerticalLine(r, c)) return &serverVedge[static_cast<size_t>(r)][static_cast<size_t>(c)];
    return nullptr;
}

void gameScene::onMoveCompleted(GridlarkGame::move_struct m) {
    lastMoveTime = engine::Clock::nowMillis() / 1000.0;
    if (!m.moveData.empty() && m.moveData.size() <= kMaxMoveDataLength) {
        const std::vector<std::string> fields = split(m.moveData, '-');
        // A line the server has reported already is a notice come once more (the resync counted
        // it): it changes nothing, not even the turn.
        int* reported = reportedLine(fields);
        if (reported && *reported) {
            engine::log("move %s came again; nothing changes", m.moveData.c_str());
            return;
        }
        if (reported) *reported = 1;
        applyMoveFields(fields, m.sender != currentPlayer.accountId);
        if (const std::string line = lineOfMove(fields); !line.empty())
            engine::emitTestEvent(gridlark::events::kMoveApplied, {{"line", line}, {"seat", seatOfAccount(players, m.sender)}});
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
