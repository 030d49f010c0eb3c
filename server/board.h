// The server's copy of a room's board: the plain board's rules on 4 x 7 boxes, plus the seat
// that drew each line (seat indices, -1 for none), which the server's room state reports.
#pragma once
#include "board/Board.h"

#include <array>

namespace gridlark::server {

class Board {
public:
    static constexpr int kRows = 4;
    static constexpr int kCols = 7;
    static constexpr int kBoxes = kRows * kCols;

    enum class Outcome { Applied, Taken, OffBoard };

    Board() { clear(); }
    void clear();
    // Draws a line for `seat`; `completed` receives the number of boxes it closed (0 to 2).
    Outcome apply(bool horizontal, int row, int col, int seat, int& completed);
    bool full() const { return taken_ == kBoxes; }
    // A seat left: owners and drawers above it move down one, its own boxes become unowned and
    // its lines stay drawn with no seat (-1).
    void removeSeat(int seat);

    bool hline(int r, int c) const { return rules_.hedge[r][c] > 0; }
    bool vline(int r, int c) const { return rules_.vedge[r][c] > 0; }
    int sides(int r, int c) const { return rules_.boxSides[r][c]; }
    int owner(int r, int c) const { return rules_.owner[r][c]; }
    // The seat that drew the line, -1 for none (not drawn, or drawn by a seat that left).
    int hlineSeat(int r, int c) const { return hSeat_[r][c]; }
    int vlineSeat(int r, int c) const { return vSeat_[r][c]; }
    // Empty when the board's invariants hold, else the breach.
    std::string check() const { return rules_.check(); }

private:
    board::Board rules_;
    std::array<std::array<int, kCols>, kRows + 1> hSeat_{};
    std::array<std::array<int, kCols + 1>, kRows> vSeat_{};
    int taken_ = 0;
};

}  // namespace gridlark::server
