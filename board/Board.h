// The plain board: lines, side counts, owners and scores in fixed arrays. A value type (no heap,
// copyable), with no dependency but the standard library, so a search, a test or a tool uses the
// rules without a scene. The match scene holds one and names its members.
//
// Coordinates: `rows` x `cols` boxes. H(r, c) joins dot (r, c) to dot (r, c + 1), r 0..rows,
// c 0..cols-1; V(r, c) joins dot (r, c) to dot (r + 1, c), r 0..rows-1, c 0..cols. A value > 0
// means drawn. Box (r, c) has the sides H(r, c), H(r + 1, c), V(r, c) and V(r, c + 1).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace gridlark::board {

inline constexpr int kMaxRows = 9;
inline constexpr int kMaxCols = 9;
inline constexpr int kMaxSeats = 4;
inline constexpr int kMaxLines = (kMaxRows + 1) * kMaxCols + kMaxRows * (kMaxCols + 1);
inline constexpr int kNoOwner = -1;

struct Line {
    bool horizontal = true;
    int r = 0;
    int c = 0;
    friend bool operator==(const Line&, const Line&) = default;
};

// "H-r-c" / "V-r-c", the form of the board view's node names and of the online move data.
std::string lineName(const Line& line);
// Reads "H-r-c" / "V-r-c" (decimal, no sign); false for anything else.
bool parseLineName(const std::string& text, Line& line);

// What applying a line did. `closed` is 0, 1 or 2; the mover keeps the turn exactly when it
// closed a box. `applied` is false for a line that is off the board or already drawn.
struct Applied {
    bool applied = false;
    int closed = 0;
    std::array<int, 2> boxRow{};  // the closed boxes, in the order the rules credit them
    std::array<int, 2> boxCol{};
    bool keepsTurn() const { return closed > 0; }
};

class Board {
public:
    using HorizontalLines = std::array<std::array<int, kMaxCols>, kMaxRows + 1>;
    using VerticalLines = std::array<std::array<int, kMaxCols + 1>, kMaxRows>;
    using BoxGrid = std::array<std::array<int, kMaxCols>, kMaxRows>;

    Board() = default;
    Board(int rows, int cols) { reset(rows, cols); }

    int rows = 9;
    int cols = 9;
    HorizontalLines hedge{};
    VerticalLines vedge{};
    BoxGrid boxSides{};       // drawn sides of box (r, c), 0..4
    BoxGrid owner = noOwners();  // seat that closed box (r, c), or kNoOwner
    std::array<int, kMaxSeats> scores{};  // boxes per seat
    int mover = 0;            // seat on move; apply credits its closed boxes to it

    // Empty board of the given size, clamped to 1 .. max; scores zeroed, the mover kept.
    void reset(int rows, int cols);
    bool sizeValid() const;
    bool isHorizontalLine(int r, int c) const;
    bool isVerticalLine(int r, int c) const;
    bool isLine(const Line& line) const;  // on the board
    bool isBox(int r, int c) const;
    bool isDrawn(const Line& line) const;  // on the board and drawn
    bool isFull() const;                   // every line drawn
    int lineCount() const;                 // lines of the board, drawn or not
    int freeLineCount() const;
    int boxCount() const { return rows * cols; }
    int completeBoxCount() const;

    // Draw a line, credit each box it closes to `mover` (when 0 .. kMaxSeats-1) and record its
    // owner. The mover is not changed: whoever owns the turn order passes it on.
    Applied apply(const Line& line);
    // Draw a line and count the boxes it closes without crediting them (a move made for another
    // device's seat, whose boxes that device counts).
    Applied mark(const Line& line);

    // The invariants: side counts match the lines, owners only on closed boxes, no seat owns
    // more boxes than its score and the scores add up to at most the closed boxes (a position
    // read from text may credit boxes without owners). Empty when they hold, else the breach.
    std::string check() const;

    // The undrawn lines in scan order (H row by row, then V row by row); returns the count.
    int freeLines(std::array<Line, kMaxLines>& out) const;

private:
    static BoxGrid noOwners();
    Applied draw(const Line& line, bool credit);
};

}  // namespace gridlark::board
