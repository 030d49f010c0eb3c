/*
 * Keeps lines, side counts and box owners in step. apply() checks the position, records the line
 * and its seat, and has credit() add a side to each box the line touches; the seat drawing the
 * fourth side owns the box.
 */
#include "server/board.h"

namespace gridlark::server {

namespace {

// The renumbering a departure applies to every seat the board holds.
void renumberAfter(int& held, int seat) {
    // With seat 1 leaving, held values 0, 1, 2, 3 become 0, -1, 1, 2.
    if (held == seat) held = -1;
    else if (held > seat) --held;
}

template <typename Grid>
void renumberGrid(Grid& grid, int seat) {
    for (auto& row : grid)
        for (int& held : row) renumberAfter(held, seat);
}

}  // namespace

void Board::clear() {
    for (auto& row : h_) row.fill(false);
    for (auto& row : v_) row.fill(false);
    for (auto& row : hSeat_) row.fill(-1);
    for (auto& row : vSeat_) row.fill(-1);
    for (auto& row : sides_) row.fill(0);
    for (auto& row : owner_) row.fill(-1);
    taken_ = 0;
}

bool Board::credit(int r, int c, int seat) {
    // apply() refuses a line already drawn, so each side counts once and a box reaches 4 only
    // once.
    if (++sides_[r][c] != 4) return false;
    owner_[r][c] = seat;
    ++taken_;
    return true;
}

Board::Outcome Board::apply(bool horizontal, int row, int col, int seat, int& completed) {
    completed = 0;
    if (horizontal) {
        if (row < 0 || row > kRows || col < 0 || col >= kCols) return Outcome::OffBoard;
        if (h_[row][col]) return Outcome::Taken;
        h_[row][col] = true;
        hSeat_[row][col] = seat;
        // H(2, 3) is the bottom of box (1, 3) and the top of box (2, 3); lines in row 0 or row 4
        // touch one box.
        if (row > 0) completed += credit(row - 1, col, seat);
        if (row < kRows) completed += credit(row, col, seat);
    } else {
        if (row < 0 || row >= kRows || col < 0 || col > kCols) return Outcome::OffBoard;
        if (v_[row][col]) return Outcome::Taken;
        v_[row][col] = true;
        vSeat_[row][col] = seat;
        if (col > 0) completed += credit(row, col - 1, seat);
        if (col < kCols) completed += credit(row, col, seat);
    }
    return Outcome::Applied;
}

// taken_ stays as it is: a box without an owner is still closed, and full() must count it.
void Board::removeSeat(int seat) {
    renumberGrid(owner_, seat);
    renumberGrid(hSeat_, seat);
    renumberGrid(vSeat_, seat);
}

}  // namespace gridlark::server
