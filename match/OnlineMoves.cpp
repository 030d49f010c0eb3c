// The move notice, read by the online session: the server relays every move with the seat that
// moves next. Nothing from it is trusted before it is checked: unknown forms, numbers and seats
// draw nothing. A line the server reported once already changes nothing, not even the turn.
#include <charconv>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/TestEvents.h"
#include "match/MatchEvents.h"
#include "match/OnlineSession.h"
#include "match/gameScene.h"

namespace gridlark::match {

namespace {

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
    board::Line line;
    bool gameOver = false;
    int winner = -1;
    int extra = 0;
};

ReceivedMove readMove(const std::string& moveData) {
    ReceivedMove move;
    const std::vector<std::string> fields = gameScene::split(moveData, '-');
    if (fields.size() >= 3) move.hasLine = board::parseLineName(fields[0] + "-" + fields[1] + "-" + fields[2], move.line);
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

void OnlineSession::forgetReportedLines() {
    reportedH_ = {};
    reportedV_ = {};
}

void OnlineSession::takeAsReported(const board::Board& board) {
    reportedH_ = board.hedge;
    reportedV_ = board.vedge;
}

int* OnlineSession::reportedLine(const board::Board& board, const board::Line& line) {
    if (!board.isLine(line)) return nullptr;
    const auto r = static_cast<size_t>(line.r), c = static_cast<size_t>(line.c);
    return line.horizontal ? &reportedH_[r][c] : &reportedV_[r][c];
}

void OnlineSession::onMoveCompleted(GridlarkGame::move_struct m) {
    gameScene& s = scene_;
    s.lastMoveTime = engine::Clock::nowMillis() / 1000.0;
    if (!m.moveData.empty() && m.moveData.size() <= gameScene::kMaxMoveDataLength) {
        const ReceivedMove move = readMove(m.moveData);
        int* reported = move.hasLine ? reportedLine(s.matchState.board(), move.line) : nullptr;
        if (reported && *reported) {
            engine::log("move %s came again; nothing changes", m.moveData.c_str());
            return;
        }
        if (reported) *reported = 1;
        if (move.hasLine) {
            s.applyReceivedLine(move.line, m.sender != s.currentPlayer.accountId);
            engine::emitTestEvent(events::kMoveApplied,
                                  {{"line", board::lineName(move.line)}, {"seat", seatOfAccount(s.players, m.sender)}});
        }
        if (move.gameOver) {
            engine::log("winner");
            s.room.isActive = 0;  // the room waits for its next start
            // A winner that is no seat here still ends the game, with nobody paid (kMaxSeats is
            // never a seat, ours or the system player's).
            if (s.isSeat(move.winner)) s.winnerIndex = move.winner;
            s.systemGameOver(s.isSeat(move.winner) ? move.winner : gameScene::kMaxSeats, move.extra);
        }
    }
    s.movePending = false;
    if (!s.isSeat(m.nextTurnIndex)) {
        engine::log("next turn index %d is no seat; the turn stays with seat %d", m.nextTurnIndex, s.matchState.mover());
        return;
    }
    s.matchState.setMover(m.nextTurnIndex);
    if (s.gameRunning) s.movetonextturnwithindex(m.nextTurnIndex);
}

}  // namespace gridlark::match
