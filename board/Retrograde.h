// The plain exact value of small positions, to check the Expert search against: every subset of
// a start position's free lines is valued by retrograde analysis (fullest first, each position
// the best of its lines, no theory at all). 2^free bytes: for tests and tools, at most 26 free
// lines, never in the game.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board/Board.h"
#include "board/SearchBoard.h"

namespace gridlark::board {

class Retrograde {
public:
    static constexpr int kMaxFree = 26;

    // Values every position that `start` can reach. A start with more than kMaxFree free lines
    // values nothing (valid() is false).
    explicit Retrograde(const Board& start);
    bool valid() const { return !values.empty(); }
    // Net boxes for the side to move of those still open; `b` is the start with lines added.
    int value(const Board& b) const;
    // The value after drawing `line` in `b`, for the side that drew it.
    int valueAfter(const Board& b, const Line& line) const;

private:
    Geometry geometry;
    int freeCount = 0;
    std::array<int, kMaxLines> bitOf{};  // line id -> its bit among the free lines, or -1
    std::vector<int8_t> values;

    uint32_t maskOf(const Board& b) const;
};

}  // namespace gridlark::board
