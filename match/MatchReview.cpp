#include "match/MatchReview.h"

namespace gridlark::match {

namespace {

// One of the player's lines: the position it was drawn in, and what came after it.
struct PlayerLine {
    board::Board before;
    board::Line line;
    int turn = 0;
    int closed = 0;
    bool endsTurn = false;  // it closed nothing: the other seat moves next
    bool endsGame = false;
};

std::vector<PlayerLine> playerLines(int rows, int cols, const std::vector<PlayedLine>& lines, int playerSeat) {
    std::vector<PlayerLine> out;
    board::Board board(rows, cols);
    int turn = 0;
    int lastSeat = -1;
    for (const PlayedLine& played : lines) {
        if (played.seat != lastSeat) ++turn;
        lastSeat = played.seat;
        board.mover = played.seat;
        const board::Board before = board;
        const board::Applied applied = board.apply(played.line);
        if (!applied.applied) break;  // not a match this board could have played
        if (played.seat != playerSeat) continue;
        out.push_back(PlayerLine{before, played.line, turn, applied.closed, !applied.keepsTurn(), board.isFull()});
    }
    return out;
}

}  // namespace

std::vector<ReviewFinding> reviewMatch(int rows, int cols, const std::vector<PlayedLine>& lines, int playerSeat,
                                       board::ExpertPlayer& expert, std::chrono::nanoseconds budgetPerPosition,
                                       const ReviewProgress& progress) {
    const std::vector<PlayerLine> moves = playerLines(rows, cols, lines, playerSeat);
    std::vector<ReviewFinding> findings;
    const int total = static_cast<int>(moves.size());
    int lastReportedTurn = 0;
    for (int i = 0; i < total; ++i) {
        if (progress && !progress(i, total)) break;
        const PlayerLine& move = moves[static_cast<size_t>(i)];
        const board::Answer best = expert.ask(move.before, budgetPerPosition);
        if (!best.found) continue;
        // The value of the line actually drawn, for the player: its boxes, then the rest of the
        // board under best play by whoever moves next.
        int after = move.closed;
        bool exact = best.exact;
        if (!move.endsGame) {
            board::Board next = move.before;
            next.apply(move.line);
            next.mover = move.endsTurn ? 1 - playerSeat : playerSeat;  // the computer table's two seats
            const board::Answer rest = expert.ask(next, budgetPerPosition);
            after += move.endsTurn ? -rest.value : rest.value;
            exact = exact && rest.exact;
        }
        // Net values of the same open boxes: every box that changes hands moves the net by two.
        const int boxesLost = (best.value - after) / 2;
        if (boxesLost < (exact ? 1 : kGuessedLossBoxes) || move.turn == lastReportedTurn) continue;
        lastReportedTurn = move.turn;  // one finding per turn: its first losing line
        findings.push_back(ReviewFinding{move.turn, move.line, best.best, boxesLost, exact, best.value > 0 && after < 0});
    }
    if (progress) progress(total, total);
    return findings;
}

std::string describeFinding(const ReviewFinding& finding) {
    const std::string boxes = std::to_string(finding.boxesLost) + (finding.boxesLost == 1 ? " box" : " boxes");
    std::string text = "turn " + std::to_string(finding.turn) + ": " + board::lineName(finding.played) + " gave away " +
                       (finding.exact ? "" : "about ") + boxes + "; best was " + board::lineName(finding.best);
    if (finding.controlLost) text += ", keeping control";
    return text;
}

}  // namespace gridlark::match
