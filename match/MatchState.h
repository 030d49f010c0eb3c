// The match's state with one owner: the board (lines, side counts, owners, scores), the seat on
// move and, at the computer table, the side on move. Plain: no engine, no scene, no clock. It is
// the only code that changes the mover; the scene and the online session ask it to, by command.
//
// Debug builds check the board's invariants after every change to the board (Board::check()).
#pragma once

#include "board/Board.h"

namespace gridlark::match {

// What one line did to the match.
struct MoveOutcome {
    bool applied = false;   // false: off the board or drawn already, and nothing changed
    board::Applied boxes;   // the boxes it closed, in the order the rules credit them
    bool keepsTurn = false; // it closed a box: the mover draws again
    bool gameOver = false;  // every box of the board is closed
};

class MatchState {
public:
    MatchState() : board_(9, 9) {}

    // The board for reading, and for the rules that draw on it. The mover is not theirs: it
    // changes only through the turn commands below.
    board::Board& board() { return board_; }
    const board::Board& board() const { return board_; }
    const int& mover() const { return board_.mover; }  // the seat on move
    const int& side() const { return side_; }         // the computer table's side on move

    // ---- the board
    void resetBoard(int rows, int cols);  // empty board (clamped), scores zeroed, the turn kept
    // Draws `line` for `seat`, credits the boxes it closes to that seat; the mover stays.
    MoveOutcome apply(const board::Line& line, int seat);
    // Draws `line` and counts what it closes without crediting anyone.
    MoveOutcome mark(const board::Line& line);
    // Credits box (r, c), closed by a marked line, to `seat` (0 .. kMaxSeats-1; else nobody).
    void creditClosedBox(int r, int c, int seat);

    // ---- the turn
    void startMatch();              // seat 0 and side 0 move first
    void giveTurnTo(int seat);      // that seat moves, and the side follows it
    void passTurn(int seatCount);   // the next seat in order (seat 0 after the last); the side follows
    void setMover(int seat);        // the seat the room names; the side stays
    void setSide(int side);         // the side on move; the seat stays
    void passSide();                // the other of the computer table's two sides

private:
    void verify() const;

    board::Board board_;
    int side_ = 1;
};

}  // namespace gridlark::match
