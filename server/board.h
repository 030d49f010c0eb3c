// The server's copy of a room's board: 4 x 7 boxes, lines H(r, c) and V(r, c) with the seat
// that drew each, side counts and box owners (seat indices, -1 for none).
#pragma once
#include <array>

namespace gridlark::server {

class Board {
public:
    static constexpr int kRows = 4;
    static constexpr int kCols = 7;
    static constexpr int kBoxes = kRows * kCols;

    enum class Outcome { Applied, Taken, OffBoard };

    void clear();
    // Draws a line for `seat`; `completed` receives the number of boxes it closed (0 to 2).
    Outcome apply(bool horizontal, int row, int col, int seat, int& completed);
    bool full() const { return taken_ == kBoxes; }
    // A seat left: owners and drawers above it move down one, its own boxes become unowned and
    // its lines stay drawn with no seat (-1).
    void removeSeat(int seat);

    bool hline(int r, int c) const { return h_[r][c]; }
    bool vline(int r, int c) const { return v_[r][c]; }
    int sides(int r, int c) const { return sides_[r][c]; }
    int owner(int r, int c) const { return owner_[r][c]; }
    // The seat that drew the line, -1 for none (not drawn, or drawn by a seat that left).
    int hlineSeat(int r, int c) const { return hSeat_[r][c]; }
    int vlineSeat(int r, int c) const { return vSeat_[r][c]; }

private:
    bool credit(int r, int c, int seat);

    std::array<std::array<bool, kCols>, kRows + 1> h_{};
    std::array<std::array<bool, kCols + 1>, kRows> v_{};
    std::array<std::array<int, kCols>, kRows + 1> hSeat_{};
    std::array<std::array<int, kCols + 1>, kRows> vSeat_{};
    std::array<std::array<int, kCols>, kRows> sides_{};
    std::array<std::array<int, kCols>, kRows> owner_{};
    int taken_ = 0;

public:
    Board() { clear(); }
};

}  // namespace gridlark::server
