// The Expert search's own form of a board: line ids, box ids, a bit set of drawn lines, side
// counts and one hash per symmetry of the board, all in fixed arrays, with make/unmake in a few
// instructions. Built once per position from a plain Board; never allocates.
#pragma once

#include <array>
#include <cstdint>

#include "board/Board.h"

namespace gridlark::board {

inline constexpr int kMaxBoxes = kMaxRows * kMaxCols;
inline constexpr int kMaxSymmetries = 8;
inline constexpr int kNoBox = -1;

// A set of line ids, one bit each.
using LineSet = std::array<uint64_t, (kMaxLines + 63) / 64>;

// The board's shape: which boxes a line borders, which lines a box has, and how each symmetry
// maps the lines. Line ids: H(r, c) = r * cols + c, then V(r, c) = (rows + 1) * cols + r * (cols + 1) + c.
struct Geometry {
    int rows = 0;
    int cols = 0;
    int lines = 0;
    int boxes = 0;
    int symmetries = 1;
    std::array<std::array<int8_t, 2>, kMaxLines> lineBoxes{};  // kNoBox off the board
    std::array<std::array<uint8_t, 4>, kMaxBoxes> boxLines{};
    std::array<std::array<uint8_t, kMaxLines>, kMaxSymmetries> symmetry{};  // line id -> line id
    std::array<uint64_t, kMaxLines> zobrist{};
    std::array<LineSet, kMaxBoxes> boxSet{};  // the four lines of each box
    std::array<uint8_t, kMaxBoxes> edgeLines{};  // how many of each box's lines lie on the board's edge
    LineSet all{};

    explicit Geometry(int rows = 1, int cols = 1);
    int id(const Line& line) const;
    Line line(int id) const;
};

class SearchBoard {
public:
    explicit SearchBoard(const Geometry& geometry) : g(&geometry) {}
    void load(const Board& board);  // same size as the geometry

    const Geometry& geometry() const { return *g; }
    bool drawn(int line) const { return (bits[line >> 6] >> (line & 63)) & 1u; }
    int sides(int box) const { return side[box]; }
    int remaining() const { return open; }  // boxes not yet closed
    int freeLines() const {
        int drawnLines = 0;
        for (uint64_t w : bits) drawnLines += __builtin_popcountll(w);
        return g->lines - drawnLines;
    }
    int threeSided() const { return threes; }  // boxes that can be taken now
    int loose() const { return fewerThanTwo; }  // boxes with fewer than two sides
    uint64_t key() const;                    // the same for every symmetric image
    uint64_t keyAfter(int line) const;       // the key once the free `line` is drawn

    // Draws a free line; returns the boxes it closed (0 .. 2). unmake takes it back.
    int make(int line);
    void unmake(int line);

    // The other free line of a box with exactly two or three sides, besides `except`; -1 if none.
    int otherFreeLine(int box, int except) const {
        for (uint8_t l : g->boxLines[static_cast<size_t>(box)])
            if (l != except && !drawn(l)) return l;
        return -1;
    }
    // The box across `line` from `box`, or kNoBox.
    int across(int line, int box) const {
        const auto& b = g->lineBoxes[line];
        return b[0] == box ? b[1] : b[0];
    }
    // A free line that gives no box a third side.
    bool isSafe(int line) const;
    // Every such line at once.
    LineSet safeLines() const;

private:
    const Geometry* g;
    LineSet bits{};
    std::array<uint8_t, kMaxBoxes> side{};
    std::array<uint64_t, kMaxSymmetries> hash{};
    int open = 0;
    int threes = 0;
    int fewerThanTwo = 0;
};

}  // namespace gridlark::board
