// The text form of a board position, read by the gridlark-position tool and the tests:
//
//   +--+--+  +     line 2r   (r = 0 .. rows): per column '+' then "--" (H(r, c) drawn) or "  ",
//   |     |        then a final '+'
//   +--+  +--+     line 2r+1 (r < rows): per column '|' (V(r, c) drawn) or ' ', then two box
//                  interior characters (ignored), then '|' or ' ' for V(r, cols)
//
// The size comes from the text: rows = (lines - 1) / 2, cols = (width of line 1 - 1) / 3, each
// 1 .. 9. Trailing spaces may be missing; a trailing '\r' and trailing blank lines are ignored.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "board/Board.h"

namespace gridlark::board {

// A position is a plain board: the parser sets its size, lines and side counts (no owners, no
// scores).
using BoardPosition = Board;

struct PositionError {
    int line = 0;    // 1-based
    int column = 0;  // 1-based
    std::string message;
    std::string describe() const;  // "line L, column C: message"
};

// Reads a position; on failure returns false and says where and why in `error`.
bool parsePosition(std::string_view text, BoardPosition& position, PositionError& error);

// The text form of a position (no trailing spaces beyond the grid; one '\n' per line).
std::string formatPosition(const BoardPosition& position);

// Sets the side counts from the lines (for a position whose lines were set by hand).
void countSides(BoardPosition& position);

// The one-line form of a position's lines, for lists of positions (benchmark sets, tables of
// known values): the size, then each drawn line in scan order, "4x7 H-0-0 V-2-3".
std::string drawnLinesText(const BoardPosition& position);
// Reads that form; false with the reason in `error` for anything else (a line twice, off the
// board, a bad size).
bool parseDrawnLines(std::string_view text, BoardPosition& position, std::string& error);

// Number of boxes with all four sides drawn.
int completeBoxes(const BoardPosition& position);

}  // namespace gridlark::board
