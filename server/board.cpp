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
    rules_.reset(kRows, kCols);
    for (auto& row : hSeat_) row.fill(-1);
    for (auto& row : vSeat_) row.fill(-1);
    taken_ = 0;
}

Board::Outcome Board::apply(bool horizontal, int row, int col, int seat, int& completed) {
    completed = 0;
    const board::Line line{horizontal, row, col};
    if (!rules_.isLine(line)) return Outcome::OffBoard;
    if (rules_.isDrawn(line)) return Outcome::Taken;
    rules_.mover = seat;
    completed = rules_.apply(line).closed;
    taken_ += completed;
    (horizontal ? hSeat_[row][col] : vSeat_[row][col]) = seat;
    return Outcome::Applied;
}

void Board::removeSeat(int seat) {
    renumberGrid(rules_.owner, seat);
    renumberGrid(hSeat_, seat);
    renumberGrid(vSeat_, seat);
    // The scores follow the owners down, so the board's own check still holds.
    auto& scores = rules_.scores;
    if (seat < 0 || seat >= static_cast<int>(scores.size())) return;
    for (size_t s = static_cast<size_t>(seat); s + 1 < scores.size(); ++s) scores[s] = scores[s + 1];
    scores.back() = 0;
}

}  // namespace gridlark::server
