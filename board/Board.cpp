/*
 * Applies the box rules to plain arrays. A move read from text by parseLineName goes through apply
 * or mark into draw, which sets the line and raises the count of the one or two boxes beside it; a
 * count reaching 4 closes the box. Only apply credits owner and scores, to whichever seat the
 * caller has put in mover, and nothing here passes the turn. The arrays and the size are public,
 * so the queries test the size before they index, and check compares the counts with the lines.
 */
#include "board/Board.h"

#include <cstdio>
#include <cstdlib>

namespace gridlark::board {

std::string lineName(const Line& line) {
    char name[32];
    std::snprintf(name, sizeof name, "%c-%d-%d", line.horizontal ? 'H' : 'V', line.r, line.c);
    return name;
}

namespace {

// A decimal field of at most two digits (boards are at most 9 x 9), ending at `end` or '-'.
bool readField(const std::string& text, size_t& at, int& value) {
    // A third digit stays unread, so the caller finds it where it expects '-' or the end and
    // refuses text such as "H-123-4".
    const size_t start = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 2) value = value * 10 + (text[at++] - '0');
    return at > start;
}

}  // namespace

// Checks the form only: "H-42-7" parses, and isLine decides whether the board has such a line.
// `line` is written only on success.
bool parseLineName(const std::string& text, Line& line) {
    // The shortest name, "H-0-0", has five characters; the size test comes first so that text[0]
    // and text[1] exist.
    if (text.size() < 5 || (text[0] != 'H' && text[0] != 'V') || text[1] != '-') return false;
    size_t at = 2;
    int r = 0, c = 0;
    if (!readField(text, at, r) || at >= text.size() || text[at] != '-') return false;
    ++at;
    if (!readField(text, at, c) || at != text.size()) return false;
    line = Line{text[0] == 'H', r, c};
    return true;
}

// Zero is a real seat, so a zero-filled grid would give every box to seat 0; each cell needs
// kNoOwner instead.
Board::BoxGrid Board::noOwners() {
    BoxGrid grid;
    for (auto& row : grid) row.fill(kNoOwner);
    return grid;
}

void Board::reset(int r, int c) {
    rows = r < 1 ? 1 : (r > kMaxRows ? kMaxRows : r);
    cols = c < 1 ? 1 : (c > kMaxCols ? kMaxCols : c);
    hedge = {};
    vedge = {};
    boxSides = {};
    owner = noOwners();
    scores = {};
}

bool Board::sizeValid() const { return rows >= 1 && rows <= kMaxRows && cols >= 1 && cols <= kMaxCols; }

bool Board::isHorizontalLine(int r, int c) const {
    return sizeValid() && r >= 0 && r <= rows && c >= 0 && c < cols;
}

bool Board::isVerticalLine(int r, int c) const {
    return sizeValid() && r >= 0 && r < rows && c >= 0 && c <= cols;
}

bool Board::isLine(const Line& line) const {
    return line.horizontal ? isHorizontalLine(line.r, line.c) : isVerticalLine(line.r, line.c);
}

bool Board::isBox(int r, int c) const { return sizeValid() && r >= 0 && r < rows && c >= 0 && c < cols; }

bool Board::isDrawn(const Line& line) const {
    if (!isLine(line)) return false;
    return line.horizontal ? hedge[line.r][line.c] > 0 : vedge[line.r][line.c] > 0;
}

// A 4 x 7 board has 5 * 7 + 4 * 8 = 67 lines.
int Board::lineCount() const { return sizeValid() ? (rows + 1) * cols + rows * (cols + 1) : 0; }

// Entries of `out` past the returned count are left as they were.
int Board::freeLines(std::array<Line, kMaxLines>& out) const {
    int n = 0;
    if (!sizeValid()) return 0;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (hedge[r][c] <= 0) out[n++] = Line{true, r, c};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c <= cols; ++c)
            if (vedge[r][c] <= 0) out[n++] = Line{false, r, c};
    return n;
}

int Board::freeLineCount() const {
    std::array<Line, kMaxLines> lines;
    return freeLines(lines);
}

// A size out of range also reads as full, because freeLines then returns 0.
bool Board::isFull() const { return freeLineCount() == 0; }

int Board::completeBoxCount() const {
    int n = 0;
    for (int r = 0; r < rows && sizeValid(); ++r)
        for (int c = 0; c < cols; ++c) n += boxSides[r][c] == 4;
    return n;
}

Applied Board::apply(const Line& line) { return draw(line, true); }

Applied Board::mark(const Line& line) { return draw(line, false); }

Applied Board::draw(const Line& line, bool credit) {
    Applied result;
    // Refusing before any change means that a repeated line cannot raise a side count twice.
    if (!isLine(line) || isDrawn(line)) return result;
    result.applied = true;
    const int r = line.r, c = line.c;
    // The bordering boxes in the order the rules credit them: above/left first.
    std::array<int, 2> br{}, bc{};
    int n = 0;
    if (line.horizontal) {
        hedge[r][c] = 1;
        // A line on the rim borders one box, so the bounds tests drop the other. H(2, 3) touches
        // boxes (1, 3) and (2, 3); H(0, 3) only (0, 3).
        if (r > 0) br[n] = r - 1, bc[n++] = c;
        if (r < rows) br[n] = r, bc[n++] = c;
    } else {
        vedge[r][c] = 1;
        if (c > 0) br[n] = r, bc[n++] = c - 1;
        if (c < cols) br[n] = r, bc[n++] = c;
    }
    for (int i = 0; i < n; ++i) {
        // Both counts must rise even if neither box closes. Testing for exactly 4 after the
        // increment reports a box on its last side only.
        if (++boxSides[br[i]][bc[i]] != 4) continue;
        result.boxRow[result.closed] = br[i];
        result.boxCol[result.closed] = bc[i];
        ++result.closed;
        // A mover outside the seats still gets the box reported in the result, but owner and
        // scores stay unchanged.
        if (credit && mover >= 0 && mover < kMaxSeats) {
            owner[br[i]][bc[i]] = mover;
            ++scores[mover];
        }
    }
    return result;
}

std::string Board::check() const {
    if (!sizeValid()) return "board size " + std::to_string(rows) + " x " + std::to_string(cols) + " out of range";
    std::array<int, kMaxSeats> owned{};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // The edge arrays have one more row or column than the boxes, so r + 1 and c + 1 stay
            // inside them.
            const int drawn = (hedge[r][c] > 0) + (hedge[r + 1][c] > 0) + (vedge[r][c] > 0) + (vedge[r][c + 1] > 0);
            const std::string box = "box " + std::to_string(r) + "," + std::to_string(c);
            if (boxSides[r][c] != drawn)
                return box + " counts " + std::to_string(boxSides[r][c]) + " sides, " + std::to_string(drawn) + " drawn";
            const int o = owner[r][c];
            // A closed box without an owner is allowed, since mark leaves such boxes behind.
            if (o == kNoOwner) continue;
            if (o < 0 || o >= kMaxSeats) return box + " has owner " + std::to_string(o);
            if (drawn != 4) return box + " is owned but not closed";
            ++owned[o];
        }
    }
    int total = 0;
    for (int s = 0; s < kMaxSeats; ++s) {
        if (owned[s] > scores[s])
            return "seat " + std::to_string(s) + " owns " + std::to_string(owned[s]) + " boxes but scores " +
                   std::to_string(scores[s]);
        total += scores[s];
    }
    if (total > completeBoxCount())
        return "scores add up to " + std::to_string(total) + ", more than the " + std::to_string(completeBoxCount()) +
               " closed boxes";
    return "";
}

}  // namespace gridlark::board
