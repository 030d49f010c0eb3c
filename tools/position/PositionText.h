// The text form of a board position, shared by the gridlark-position tool and the tests:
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

#include "match/gameScene.h"

struct BoardPosition {
    int rows = 0;
    int cols = 0;
    std::array<std::array<int, gameScene::kMaxCols>, gameScene::kMaxRows + 1> hedge{};
    std::array<std::array<int, gameScene::kMaxCols + 1>, gameScene::kMaxRows> vedge{};
};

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

// Puts the position on a scene: size, lines and side counts; scores and turn are left alone.
void loadPosition(const BoardPosition& position, gameScene& scene);

// The lines of a scene as a position.
BoardPosition positionOf(const gameScene& scene);

// Number of boxes with all four sides drawn.
int completeBoxes(const BoardPosition& position);
