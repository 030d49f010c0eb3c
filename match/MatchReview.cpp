#include "match/MatchReview.h"

namespace gridlark::match {

namespace {

// One of the player's lines, the position it was drawn in and the match's turn.
struct PlayerLine {
    board::Board before;
    board::Line line;
    int turn = 0;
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
        out.push_back(PlayerLine{before, played.line, turn});
    }
    return out;
}

// The player's value of drawing `line` in `before`: the boxes it closes, then the rest of the
// board as the search values it for whoever moves next.
int lineValue(const board::Board& before, const board::Line& line, int playerSeat, const PositionAsk& ask, bool& exact) {
    board::Board next = before;
    const board::Applied applied = next.apply(line);
    if (next.isFull()) return applied.closed;
    const bool endsTurn = !applied.keepsTurn();
    next.mover = endsTurn ? 1 - playerSeat : playerSeat;  // the computer table's two seats
    const board::Answer rest = ask(next);
    exact = exact && rest.exact;
    return applied.closed + (endsTurn ? -rest.value : rest.value);
}

}  // namespace

std::vector<ReviewFinding> reviewMatch(int rows, int cols, const std::vector<PlayedLine>& lines, int playerSeat,
                                       const PositionAsk& ask, const ReviewProgress& progress) {
    const std::vector<PlayerLine> moves = playerLines(rows, cols, lines, playerSeat);
    std::vector<ReviewFinding> findings;
    const int total = static_cast<int>(moves.size());
    int lastReportedTurn = 0;
    for (int i = 0; i < total; ++i) {
        if (progress && !progress(i, total)) break;
        const PlayerLine& move = moves[static_cast<size_t>(i)];
        const board::Answer best = ask(move.before);
        if (!best.found || best.best == move.line) continue;
        bool exact = best.exact;
        const int after = lineValue(move.before, move.line, playerSeat, ask, exact);
        // A guess leans towards the side it is made for, so a guess for the player here and one
        // for the computer after the line do not compare: the best line is then valued as the
        // drawn one was, by the position it leaves.
        int bestValue = best.value;
        if (!exact) bestValue = lineValue(move.before, best.best, playerSeat, ask, exact);
        // Net values of the same open boxes: every box that changes hands moves the net by two.
        const int boxesLost = (bestValue - after) / 2;
        if (boxesLost < (exact ? 1 : kGuessedLossBoxes) || move.turn == lastReportedTurn) continue;
        lastReportedTurn = move.turn;  // one finding per turn: its first losing line
        findings.push_back(ReviewFinding{move.turn, move.line, best.best, boxesLost, exact, bestValue > 0 && after < 0});
    }
    if (progress) progress(total, total);
    return findings;
}

std::vector<ReviewFinding> reviewMatch(int rows, int cols, const std::vector<PlayedLine>& lines, int playerSeat,
                                       board::ExpertPlayer& expert, std::chrono::nanoseconds budgetPerPosition,
                                       const ReviewProgress& progress) {
    return reviewMatch(rows, cols, lines, playerSeat,
                       [&expert, budgetPerPosition](const board::Board& position) { return expert.ask(position, budgetPerPosition); },
                       progress);
}

std::string describeFinding(const ReviewFinding& finding) {
    const std::string boxes = std::to_string(finding.boxesLost) + (finding.boxesLost == 1 ? " box" : " boxes");
    std::string text = "turn " + std::to_string(finding.turn) + ": " + board::lineName(finding.played) + " gave away " +
                       (finding.exact ? "" : "about ") + boxes + "; best was " + board::lineName(finding.best);
    if (finding.controlLost) text += ", keeping control";
    return text;
}

}  // namespace gridlark::match
