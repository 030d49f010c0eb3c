#include "board/Cascade.h"

#include <cstdlib>

namespace gridlark::board {

namespace {

// Box side codes: 1 = V(r, c), 2 = H(r, c), 3 = V(r, c + 1), 4 = H(r + 1, c).
constexpr int kSideCodes = 4;
constexpr int kRowStep[kSideCodes + 1] = {0, 0, -1, 0, 1};
constexpr int kColStep[kSideCodes + 1] = {0, -1, 0, 1, 0};

// The code by which the box beyond side `code` is entered: 1 <-> 3, 2 <-> 4.
constexpr int entryCode(int code) { return (code + 1) % kSideCodes + 1; }

}  // namespace

// ------------------------------------------------------------------ side codes

bool Cascade::lineOfSideUndrawn(int r, int c, int code) const {
    switch (code) {
        case 1: return b.vedge[r][c] <= 0;
        case 2: return b.hedge[r][c] <= 0;
        case 3: return b.vedge[r][c + 1] <= 0;
        default: return b.hedge[r + 1][c] <= 0;
    }
}

void Cascade::drawLineOfSide(int r, int c, int code) {
    switch (code) {
        case 1: drawVertical(r, c); break;
        case 2: drawHorizontal(r, c); break;
        case 3: drawVertical(r, c + 1); break;
        default: drawHorizontal(r + 1, c); break;
    }
}

bool Cascade::harmless(int r, int c) const {
    return !b.isBox(r, c) || b.boxSides[r][c] <= 1;
}

// ------------------------------------------------------------------ the turn

void Cascade::makemove() {
    if (!b.sizeValid()) return;
    // Step 1: captures that open nothing.
    takesafe3s();
    // Step 2: a box is still open.
    if (sides3()) {
        if (sides01()) {
            // 2.1: the safe line was chosen before the captures; they may have drawn or spoiled
            // it, and then the quiet-line search runs again on the board as the captures left it.
            takeall3s();
            if (quietLineStillSafe()) {
                takeedge(s.moveDir, s.moveRow, s.moveCol);
            } else {
                playQuietLine();
            }
        } else {
            sac(s.threeRow, s.threeCol);  // 2.2
        }
        // 2.3: the scene logs and checks for the end of the match.
        captureBranchRan = true;
        matchOverAfterCaptures = b.scores[0] + b.scores[1] == b.rows * b.cols;
        return;
    }
    // Step 3: nothing open.
    playQuietLine();
}

bool Cascade::quietLineStillSafe() const {
    return s.moveDir < kVertical ? safehedge(s.moveRow, s.moveCol) : safevedge(s.moveRow, s.moveCol);
}

void Cascade::playQuietLine() {
    if (sides01() || singleton() || doubleton()) {
        takeedge(s.moveDir, s.moveRow, s.moveCol);
    } else {
        makeanymove();
    }
}

// ------------------------------------------------------------------ three-sided boxes

void Cascade::takesafe3s() {
    if (!b.sizeValid()) return;
    for (int r = 0; r < b.rows; ++r) {
        for (int c = 0; c < b.cols; ++c) {
            if (b.boxSides[r][c] != 3) continue;
            // The missing side, and whether the box beyond it would get a third side.
            if (b.vedge[r][c] <= 0) {
                if (c == 0 || b.boxSides[r][c - 1] != 2) drawVertical(r, c);
            } else if (b.hedge[r][c] <= 0) {
                if (r == 0 || b.boxSides[r - 1][c] != 2) drawHorizontal(r, c);
            } else if (b.vedge[r][c + 1] <= 0) {
                if (c == b.cols - 1 || b.boxSides[r][c + 1] != 2) drawVertical(r, c + 1);
            } else if (b.hedge[r + 1][c] <= 0) {
                if (r == b.rows - 1 || b.boxSides[r + 1][c] != 2) drawHorizontal(r + 1, c);
            }
        }
    }
}

bool Cascade::sides3not(int skipRow, int skipCol) {
    if (!b.sizeValid()) return false;
    for (int r = 0; r < b.rows; ++r) {
        for (int c = 0; c < b.cols; ++c) {
            if (b.boxSides[r][c] == 3 && !(r == skipRow && c == skipCol)) {
                s.threeRow = r;
                s.threeCol = c;
                return true;
            }
        }
    }
    return false;
}

void Cascade::takeall3s() {
    while (sides3()) takebox(s.threeRow, s.threeCol);
}

void Cascade::takeallbut(int r, int c) {
    while (sides3not(r, c)) takebox(s.threeRow, s.threeCol);
}

void Cascade::takebox(int r, int c) {
    if (!b.isBox(r, c)) return;
    if (b.hedge[r][c] <= 0) {
        drawHorizontal(r, c);
    } else if (b.vedge[r][c] <= 0) {
        drawVertical(r, c);
    } else if (b.hedge[r + 1][c] <= 0) {
        drawHorizontal(r + 1, c);
    } else {
        drawVertical(r, c + 1);
    }
}

// ------------------------------------------------------------------ safe lines

bool Cascade::sides01() {
    if (!b.sizeValid()) return false;
    // Three draws, in this order: direction, start row, start column.
    const bool horizontalFirst = rng.next() < 0.5;
    const int r0 = static_cast<int>(b.rows * rng.next());
    const int c0 = static_cast<int>(b.cols * rng.next());
    if (horizontalFirst) {
        s.moveDir = kHorizontal;
        if (randhedge(r0, c0)) return true;
        s.moveDir = kVertical;
        return randvedge(r0, c0);
    }
    s.moveDir = kVertical;
    if (randvedge(r0, c0)) return true;
    s.moveDir = kHorizontal;
    return randhedge(r0, c0);
}

bool Cascade::randhedge(int r0, int c0) {
    if (!b.isHorizontalLine(r0, c0)) return false;
    s.moveRow = r0;
    s.moveCol = c0;
    do {
        if (safehedge(s.moveRow, s.moveCol)) return true;
        if (++s.moveCol == b.cols) {
            s.moveCol = 0;
            ++s.moveRow;
        }
        if (s.moveRow > b.rows) s.moveRow = 0;
    } while (s.moveRow != r0 || s.moveCol != c0);
    return false;
}

bool Cascade::randvedge(int r0, int c0) {
    if (!b.isVerticalLine(r0, c0)) return false;
    s.moveRow = r0;
    s.moveCol = c0;
    do {
        if (safevedge(s.moveRow, s.moveCol)) return true;
        if (++s.moveCol > b.cols) {
            s.moveCol = 0;
            ++s.moveRow;
        }
        if (s.moveRow == b.rows) s.moveRow = 0;
    } while (s.moveRow != r0 || s.moveCol != c0);
    return false;
}

bool Cascade::safehedge(int r, int c) const {
    if (!b.isHorizontalLine(r, c) || b.hedge[r][c] > 0) return false;
    if (r == 0) return b.boxSides[0][c] <= 1;
    if (r == b.rows) return b.boxSides[b.rows - 1][c] <= 1;
    return b.boxSides[r][c] <= 1 && b.boxSides[r - 1][c] <= 1;
}

bool Cascade::safevedge(int r, int c) const {
    if (!b.isVerticalLine(r, c) || b.vedge[r][c] > 0) return false;
    if (c == 0) return b.boxSides[r][0] <= 1;
    if (c == b.cols) return b.boxSides[r][b.cols - 1] <= 1;
    return b.boxSides[r][c] <= 1 && b.boxSides[r][c - 1] <= 1;
}

// ------------------------------------------------------------------ smallest give-away

bool Cascade::singleton() {
    if (!b.sizeValid()) return false;
    for (int r = 0; r < b.rows; ++r) {
        for (int c = 0; c < b.cols; ++c) {
            if (b.boxSides[r][c] != 2) continue;
            // n counts the box's free sides that face a harmless neighbour; the second one is
            // the line that gives this box away alone.
            int n = 0;
            if (b.hedge[r][c] <= 0 && harmless(r - 1, c)) n = 1;
            s.moveDir = kVertical;
            if (b.vedge[r][c] <= 0) {
                if (harmless(r, c - 1)) ++n;
                if (n > 1) {
                    s.moveRow = r;
                    s.moveCol = c;
                    return true;
                }
            }
            if (b.vedge[r][c + 1] <= 0) {
                if (harmless(r, c + 1)) ++n;
                if (n > 1) {
                    s.moveRow = r;
                    s.moveCol = c + 1;
                    return true;
                }
            }
            s.moveDir = kHorizontal;
            if (b.hedge[r + 1][c] <= 0) {
                if (harmless(r + 1, c)) ++n;
                if (n > 1) {
                    s.moveRow = r + 1;
                    s.moveCol = c;
                    return true;
                }
            }
        }
    }
    return false;
}

bool Cascade::doubleton() {
    if (!b.sizeValid()) return false;
    // 1. Side-by-side pairs, row by row.
    s.moveDir = kVertical;
    for (int r = 0; r < b.rows; ++r) {
        for (int c = 0; c + 1 < b.cols; ++c) {
            if (b.boxSides[r][c] == 2 && b.boxSides[r][c + 1] == 2 && b.vedge[r][c + 1] <= 0 && ldub(r, c) &&
                rdub(r, c + 1)) {
                s.moveRow = r;
                s.moveCol = c + 1;
                return true;
            }
        }
    }
    // 2. Pairs one above the other, column by column.
    s.moveDir = kHorizontal;
    for (int c = 0; c < b.cols; ++c) {
        for (int r = 0; r + 1 < b.rows; ++r) {
            if (b.boxSides[r][c] == 2 && b.boxSides[r + 1][c] == 2 && b.hedge[r + 1][c] <= 0 && udub(r, c) &&
                ddub(r + 1, c)) {
                s.moveRow = r + 1;
                s.moveCol = c;
                return true;
            }
        }
    }
    return false;
}

bool Cascade::ldub(int r, int c) const {
    if (!b.isBox(r, c)) return false;
    if (b.vedge[r][c] <= 0) return harmless(r, c - 1);
    if (b.hedge[r][c] <= 0) return harmless(r - 1, c);
    return harmless(r + 1, c);
}

bool Cascade::rdub(int r, int c) const {
    if (!b.isBox(r, c)) return false;
    if (b.vedge[r][c + 1] <= 0) return harmless(r, c + 1);
    if (b.hedge[r][c] <= 0) return harmless(r - 1, c);
    return harmless(r + 1, c);
}

bool Cascade::udub(int r, int c) const {
    if (!b.isBox(r, c)) return false;
    if (b.hedge[r][c] <= 0) return harmless(r - 1, c);
    if (b.vedge[r][c] <= 0) return harmless(r, c - 1);
    return harmless(r, c + 1);
}

bool Cascade::ddub(int r, int c) const {
    if (!b.isBox(r, c)) return false;
    if (b.hedge[r + 1][c] <= 0) return harmless(r + 1, c);
    if (b.vedge[r][c] <= 0) return harmless(r, c - 1);
    return harmless(r, c + 1);
}

// ------------------------------------------------------------------ chain sacrifice

void Cascade::sac(int r, int c) {
    if (!b.isBox(r, c)) return;
    // 1.
    s.chainCount = 0;
    s.chainIsLoop = false;
    incount(0, r, c);
    // 2. Every other open box first.
    if (!s.chainIsLoop) takeallbut(r, c);
    // 3. The chain holds every box still free: take it all.
    if (s.chainCount + b.scores[0] + b.scores[1] == b.rows * b.cols) {
        takeall3s();
        return;
    }
    // 4. Leave two boxes (a loop: four).
    if (s.chainIsLoop) s.chainCount -= 2;
    outcount(0, r, c);
}

void Cascade::incount(int from, int r, int c) {
    // The bound only matters on a board whose side counts do not match its lines.
    if (!b.isBox(r, c) || s.chainCount > b.rows * b.cols) return;
    ++s.chainCount;
    int code = 1;
    while (code <= kSideCodes && (code == from || !lineOfSideUndrawn(r, c, code))) ++code;
    if (code > kSideCodes) return;
    const int br = r + kRowStep[code];
    const int bc = c + kColStep[code];
    if (!b.isBox(br, bc)) return;  // the side is on the border of the board
    if (b.boxSides[br][bc] >= 3) {
        ++s.chainCount;
        s.chainIsLoop = true;
    } else if (b.boxSides[br][bc] == 2) {
        incount(entryCode(code), br, bc);
    }
}

void Cascade::outcount(int from, int r, int c) {
    if (s.chainCount < 1 || !b.isBox(r, c)) return;
    int code = 1;
    while (code <= kSideCodes && (code == from || !lineOfSideUndrawn(r, c, code))) ++code;
    if (code > kSideCodes) return;
    // The side between the last two boxes stays open for the opponent.
    if (s.chainCount != 2) drawLineOfSide(r, c, code);
    --s.chainCount;
    outcount(entryCode(code), r + kRowStep[code], c + kColStep[code]);
}

// ------------------------------------------------------------------ last resort

void Cascade::makeanymove() {
    if (!b.sizeValid()) return;
    s.moveRow = -1;
    for (int r = 0; r <= b.rows && s.moveRow < 0; ++r) {
        for (int c = 0; c < b.cols; ++c) {
            if (b.hedge[r][c] <= 0) {
                s.moveRow = r;
                s.moveCol = c;
                break;
            }
        }
    }
    if (s.moveRow >= 0) {
        drawHorizontal(s.moveRow, s.moveCol);
    } else {
        for (int r = 0; r < b.rows && s.moveRow < 0; ++r) {
            for (int c = 0; c <= b.cols; ++c) {
                if (b.vedge[r][c] <= 0) {
                    s.moveRow = r;
                    s.moveCol = c;
                    break;
                }
            }
        }
        // A full board: nothing to draw, and no further turn to schedule.
        if (s.moveRow < 0) return;
        drawVertical(s.moveRow, s.moveCol);
    }
    anotherTurn = last.keepsTurn();
}

double Lrand48Source::next() {
    return static_cast<double>(lrand48()) / 2147483648.0;
}

// ------------------------------------------------------------------ drawing and the whole turn

void Cascade::draw(const Line& line) {
    last = b.apply(line);
    if (last.applied) drawn.add(line);
}

void Cascade::takeedge(int dir, int r, int c) {
    if (dir < kVertical) {
        drawHorizontal(r, c);
    } else {
        drawVertical(r, c);
    }
}

TurnLines turn(Board& board, RandomSource& random) {
    TurnLines all;
    // A further run needs the last line to have closed a box, so boxCount() + 1 runs bound it.
    for (int run = 0; run <= board.boxCount(); ++run) {
        CascadeScratch scratch;
        Cascade cascade(board, random, scratch);
        cascade.makemove();
        for (int i = 0; i < cascade.drawn.count; ++i) all.add(cascade.drawn.lines[i]);
        if (cascade.drawn.count == 0 || !cascade.lastLineClosed() || board.isFull()) break;
    }
    return all;
}

}  // namespace gridlark::board
