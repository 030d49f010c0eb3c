#include "server/board.h"

namespace gridlark::server {

void Board::clear() {
    for (auto& row : h_) row.fill(false);
    for (auto& row : v_) row.fill(false);
    for (auto& row : sides_) row.fill(0);
    for (auto& row : owner_) row.fill(-1);
    taken_ = 0;
}

bool Board::credit(int r, int c, int seat) {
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
        if (row > 0) completed += credit(row - 1, col, seat);
        if (row < kRows) completed += credit(row, col, seat);
    } else {
        if (row < 0 || row >= kRows || col < 0 || col > kCols) return Outcome::OffBoard;
        if (v_[row][col]) return Outcome::Taken;
        v_[row][col] = true;
        if (col > 0) completed += credit(row, col - 1, seat);
        if (col < kCols) completed += credit(row, col, seat);
    }
    return Outcome::Applied;
}

void Board::removeSeat(int seat) {
    for (auto& row : owner_)
        for (int& o : row) {
            if (o == seat) o = -1;
            else if (o > seat) --o;
        }
}

}  // namespace gridlark::server
