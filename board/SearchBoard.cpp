#include "board/SearchBoard.h"

namespace gridlark::board {

namespace {

uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Where a symmetry sends a dot: flips of rows and columns, and for a square board the transpose.
struct DotMap {
    // Applied in this order, flips before the transpose.
    bool flipRows, flipCols, transpose;
};

}  // namespace

Geometry::Geometry(int r, int c) {
    rows = r < 1 ? 1 : (r > kMaxRows ? kMaxRows : r);
    cols = c < 1 ? 1 : (c > kMaxCols ? kMaxCols : c);
    lines = (rows + 1) * cols + rows * (cols + 1);
    boxes = rows * cols;
    for (int id = 0; id < lines; ++id) {
        const Line l = line(id);
        auto& b = lineBoxes[id];
        b = {kNoBox, kNoBox};
        if (l.horizontal) {
            if (l.r > 0) b[0] = static_cast<int8_t>((l.r - 1) * cols + l.c);
            if (l.r < rows) b[1] = static_cast<int8_t>(l.r * cols + l.c);
        } else {
            if (l.c > 0) b[0] = static_cast<int8_t>(l.r * cols + l.c - 1);
            if (l.c < cols) b[1] = static_cast<int8_t>(l.r * cols + l.c);
        }
    }
    for (int box = 0; box < boxes; ++box) {
        const int br = box / cols, bc = box % cols;
        boxLines[box] = {static_cast<uint8_t>(id(Line{true, br, bc})), static_cast<uint8_t>(id(Line{true, br + 1, bc})),
                         static_cast<uint8_t>(id(Line{false, br, bc})), static_cast<uint8_t>(id(Line{false, br, bc + 1}))};
    }
    // A line is the pair of dots it joins; each symmetry maps both dots and names the line between.
    const DotMap maps[kMaxSymmetries] = {{false, false, false}, {false, true, false}, {true, false, false},
                                         {true, true, false},   {false, false, true}, {false, true, true},
                                         {true, false, true},   {true, true, true}};
    symmetries = rows == cols ? 8 : 4;
    for (int s = 0; s < symmetries; ++s) {
        for (int id = 0; id < lines; ++id) {
            const Line l = line(id);
            int r1 = l.r, c1 = l.c, r2 = l.horizontal ? l.r : l.r + 1, c2 = l.horizontal ? l.c + 1 : l.c;
            auto mapDot = [&](int& dr, int& dc) {
                if (maps[s].flipRows) dr = rows - dr;
                if (maps[s].flipCols) dc = cols - dc;
                if (maps[s].transpose) std::swap(dr, dc);
            };
            mapDot(r1, c1);
            mapDot(r2, c2);
            const int lr = r1 < r2 ? r1 : r2, lc = c1 < c2 ? c1 : c2;
            symmetry[s][id] = static_cast<uint8_t>(this->id(Line{r1 == r2, lr, lc}));
        }
    }
    for (int box = 0; box < boxes; ++box)
        for (uint8_t l : boxLines[static_cast<size_t>(box)]) {
            boxSet[static_cast<size_t>(box)][l >> 6] |= uint64_t{1} << (l & 63);
            edgeLines[static_cast<size_t>(box)] += lineBoxes[l][0] == kNoBox || lineBoxes[l][1] == kNoBox;
        }
    for (int id = 0; id < lines; ++id) all[static_cast<size_t>(id >> 6)] |= uint64_t{1} << (id & 63);
    uint64_t seed = 0x6772696464617221ull + static_cast<uint64_t>(rows * 16 + cols);
    for (int id = 0; id < lines; ++id) zobrist[id] = splitmix(seed);
}

// Horizontal lines come first, then vertical ones, and line() inverts this. On 3 x 3, V(1, 2) is
// 12 + 1 * 4 + 2 = 18.
int Geometry::id(const Line& l) const {
    return l.horizontal ? l.r * cols + l.c : (rows + 1) * cols + l.r * (cols + 1) + l.c;
}

Line Geometry::line(int id) const {
    const int h = (rows + 1) * cols;
    if (id < h) return Line{true, id / cols, id % cols};
    id -= h;
    return Line{false, id / (cols + 1), id % (cols + 1)};
}

void SearchBoard::load(const Board& b) {
    bits = {};
    side = {};
    hash = {};
    open = g->boxes;
    threes = 0;
    fewerThanTwo = g->boxes;
    for (int id = 0; id < g->lines; ++id)
        if (b.isDrawn(g->line(id))) make(id);
}

// A symmetric image of the position holds the same hashes in another order, so the smallest is the
// same for all of them.
uint64_t SearchBoard::key() const {
    uint64_t best = hash[0];
    for (int s = 1; s < g->symmetries; ++s)
        if (hash[s] < best) best = hash[s];
    return best;
}

uint64_t SearchBoard::keyAfter(int line) const {
    uint64_t best = hash[0] ^ g->zobrist[g->symmetry[0][line]];
    for (int s = 1; s < g->symmetries; ++s) {
        const uint64_t h = hash[s] ^ g->zobrist[g->symmetry[s][line]];
        if (h < best) best = h;
    }
    return best;
}

int SearchBoard::make(int line) {
    bits[line >> 6] |= uint64_t{1} << (line & 63);
    int closed = 0;
    for (int8_t box : g->lineBoxes[line]) {
        if (box == kNoBox) continue;
        const int now = ++side[box];
        closed += now == 4;
        threes += (now == 3) - (now == 4);
        fewerThanTwo -= now == 2;
    }
    open -= closed;
    for (int s = 0; s < g->symmetries; ++s) hash[s] ^= g->zobrist[g->symmetry[s][line]];
    return closed;
}

void SearchBoard::unmake(int line) {
    bits[line >> 6] &= ~(uint64_t{1} << (line & 63));
    for (int8_t box : g->lineBoxes[line]) {
        if (box == kNoBox) continue;
        const int was = side[box]--;
        open += was == 4;
        threes += (was == 4) - (was == 3);
        fewerThanTwo += was == 2;
    }
    for (int s = 0; s < g->symmetries; ++s) hash[s] ^= g->zobrist[g->symmetry[s][line]];
}


// A box with two sides would get its third and could be taken. Whether the line is still free is
// left to the caller.
bool SearchBoard::isSafe(int line) const {
    for (int8_t box : g->lineBoxes[line])
        if (box != kNoBox && side[box] >= 2) return false;
    return true;
}

LineSet SearchBoard::safeLines() const {
    LineSet unsafe{};
    for (int box = 0; box < g->boxes; ++box) {
        const int n = side[static_cast<size_t>(box)];
        if (n != 2 && n != 3) continue;
        const LineSet& m = g->boxSet[static_cast<size_t>(box)];
        for (size_t w = 0; w < unsafe.size(); ++w) unsafe[w] |= m[w];
    }
    LineSet out;
    for (size_t w = 0; w < out.size(); ++w) out[w] = g->all[w] & ~bits[w] & ~unsafe[w];
    return out;
}

}  // namespace gridlark::board
