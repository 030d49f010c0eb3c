#include "match/MatchState.h"

#include <cassert>
#include <cstdio>

namespace gridlark::match {

void MatchState::verify() const {
#ifndef NDEBUG
    const std::string breach = board_.check();
    if (!breach.empty()) std::fprintf(stderr, "match state broken: %s\n", breach.c_str());
    assert(breach.empty());
#endif
}

void MatchState::resetBoard(int rows, int cols) {
    board_.reset(rows, cols);
    verify();
}

MoveOutcome MatchState::apply(const board::Line& line, int seat) {
    const int mover = board_.mover;
    board_.mover = seat;  // the board credits its mover; the turn itself is not the board's
    MoveOutcome out;
    out.boxes = board_.apply(line);
    board_.mover = mover;
    out.applied = out.boxes.applied;
    out.keepsTurn = out.boxes.keepsTurn();
    out.gameOver = board_.completeBoxCount() == board_.boxCount();
    if (out.applied) verify();
    return out;
}

MoveOutcome MatchState::mark(const board::Line& line) {
    MoveOutcome out;
    out.boxes = board_.mark(line);
    out.applied = out.boxes.applied;
    out.keepsTurn = out.boxes.keepsTurn();
    out.gameOver = board_.completeBoxCount() == board_.boxCount();
    if (out.applied) verify();
    return out;
}

void MatchState::creditClosedBox(int r, int c, int seat) {
    if (!board_.isBox(r, c) || seat < 0 || seat >= board::kMaxSeats) return;
    board_.owner[r][c] = seat;
    ++board_.scores[static_cast<size_t>(seat)];
    verify();
}

void MatchState::startMatch() {
    board_.mover = 0;
    side_ = 0;
}

void MatchState::giveTurnTo(int seat) {
    board_.mover = seat;
    side_ = seat;
}

void MatchState::passTurn(int seatCount) {
    giveTurnTo(seatCount > 0 && board_.mover + 1 < seatCount ? board_.mover + 1 : 0);
}

void MatchState::setMover(int seat) { board_.mover = seat; }

void MatchState::setSide(int side) { side_ = side; }

void MatchState::passSide() { side_ = 1 - side_; }

}  // namespace gridlark::match
