// The computer opponent: a fixed cascade of board scans. Every line it draws goes through
// sethedge/setvedge, so crediting and turn keeping are the same as for a person. No allocation:
// the scans read the fixed matrices and leave their choice in the scratch members.
#include <cstdlib>

#include "engine/Log.h"
#include "match/gameScene.h"

namespace {

// Box side codes: 1 = V(r, c), 2 = H(r, c), 3 = V(r, c + 1), 4 = H(r + 1, c).
constexpr int kSideCodes = 4;
constexpr int kRowStep[kSideCodes + 1] = {0, 0, -1, 0, 1};
constexpr int kColStep[kSideCodes + 1] = {0, -1, 0, 1, 0};

// The code by which the box beyond side `code` is entered: 1 <-> 3, 2 <-> 4.
constexpr int entryCode(int code) { return (code + 1) % kSideCodes + 1; }

}  // namespace

// ------------------------------------------------------------------ side codes

bool gameScene::lineOfSideUndrawn(int r, int c, int code) const {
    switch (code) {
        case 1: return vedge[r][c] <= 0;
        case 2: return hedge[r][c] <= 0;
        case 3: return vedge[r][c + 1] <= 0;
        default: return hedge[r + 1][c] <= 0;
    }
}

void gameScene::drawLineOfSide(int r, int c, int code) {
    switch (code) {
        case 1: setvedge(r, c); break;
        case 2: sethedge(r, c); break;
        case 3: setvedge(r, c + 1); break;
        default: sethedge(r + 1, c); break;
    }
}

bool gameScene::harmless(int r, int c) const {
    return !isBox(r, c) || boxSides[r][c] <= 1;
}

// ------------------------------------------------------------------ the turn

void gameScene::makemove() {
    if (!boardSizeValid()) return;
    // Step 1: captures that open nothing.
    takesafe3s();
    // Step 2: a box is still open.
    if (sides3()) {
        if (sides01()) {
            // 2.1: the safe line was chosen before the captures; they may have drawn or spoiled
            // it, and then the quiet-line search runs again on the board as the captures left it.
            takeall3s();
            if (quietLineStillSafe()) {
                takeedge(moveDir, moveRow, moveCol);
            } else {
                playQuietLine();
            }
        } else {
            sac(threeRow, threeCol);  // 2.2
        }
        // 2.3
        engine::log("makemove move %d", scores[0] + scores[1]);
        if (scores[0] + scores[1] == rows * cols) {
            engine::log("Game over.\n Score: Red = %d,Blue = %d", scores[0], scores[1]);
            gameOver(scores[0], scores[1]);
        }
        return;
    }
    // Step 3: nothing open.
    playQuietLine();
}

bool gameScene::quietLineStillSafe() const {
    return moveDir < kVertical ? safehedge(moveRow, moveCol) : safevedge(moveRow, moveCol);
}

void gameScene::playQuietLine() {
    if (sides01() || singleton() || doubleton()) {
        takeedge(moveDir, moveRow, moveCol);
    } else {
        makeanymove();
    }
}

// ------------------------------------------------------------------ three-sided boxes

void gameScene::takesafe3s() {
    if (!boardSizeValid()) return;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (boxSides[r][c] != 3) continue;
            // The missing side, and whether the box beyond it would get a third side.
            if (vedge[r][c] <= 0) {
                if (c == 0 || boxSides[r][c - 1] != 2) setvedge(r, c);
            } else if (hedge[r][c] <= 0) {
                if (r == 0 || boxSides[r - 1][c] != 2) sethedge(r, c);
            } else if (vedge[r][c + 1] <= 0) {
                if (c == cols - 1 || boxSides[r][c + 1] != 2) setvedge(r, c + 1);
            } else if (hedge[r + 1][c] <= 0) {
                if (r == rows - 1 || boxSides[r + 1][c] != 2) sethedge(r + 1, c);
            }
        }
    }
}

bool gameScene::sides3() {
    return sides3not(-1, -1);
}

bool gameScene::sides3not(int skipRow, int skipCol) {
    if (!boardSizeValid()) return false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (boxSides[r][c] == 3 && !(r == skipRow && c == skipCol)) {
                threeRow = r;
                threeCol = c;
                return true;
            }
        }
    }
    return false;
}

void gameScene::takeall3s() {
    while (sides3()) takebox(threeRow, threeCol);
}

void gameScene::takeallbut(int r, int c) {
    while (sides3not(r, c)) takebox(threeRow, threeCol);
}

void gameScene::takebox(int r, int c) {
    if (!isBox(r, c)) return;
    if (hedge[r][c] <= 0) {
        sethedge(r, c);
    } else if (vedge[r][c] <= 0) {
        setvedge(r, c);
    } else if (hedge[r + 1][c] <= 0) {
        sethedge(r + 1, c);
    } else {
        setvedge(r, c + 1);
    }
}

// ------------------------------------------------------------------ safe lines

bool gameScene::sides01() {
    if (!boardSizeValid()) return false;
    // Three draws, in this order: direction, start row, start column.
    const bool horizontalFirst = randomNum() < 0.5;
    const int r0 = static_cast<int>(rows * randomNum());
    const int c0 = static_cast<int>(cols * randomNum());
    if (horizontalFirst) {
        moveDir = kHorizontal;
        if (randhedge(r0, c0)) return true;
        moveDir = kVertical;
        return randvedge(r0, c0);
    }
    moveDir = kVertical;
    if (randvedge(r0, c0)) return true;
    moveDir = kHorizontal;
    return randhedge(r0, c0);
}

bool gameScene::randhedge(int r0, int c0) {
    if (!isHorizontalLine(r0, c0)) return false;
    moveRow = r0;
    moveCol = c0;
    do {
        if (safehedge(moveRow, moveCol)) return true;
        if (++moveCol == cols) {
            moveCol = 0;
            ++moveRow;
        }
        if (moveRow > rows) moveRow = 0;
    } while (moveRow != r0 || moveCol != c0);
    return false;
}

bool gameScene::randvedge(int r0, int c0) {
    if (!isVerticalLine(r0, c0)) return false;
    moveRow = r0;
    moveCol = c0;
    do {
        if (safevedge(moveRow, moveCol)) return true;
        if (++moveCol > cols) {
            moveCol = 0;
            ++moveRow;
        }
        if (moveRow == rows) moveRow = 0;
    } while (moveRow != r0 || moveCol != c0);
    return false;
}

bool gameScene::safehedge(int r, int c) const {
    if (!isHorizontalLine(r, c) || hedge[r][c] > 0) return false;
    if (r == 0) return boxSides[0][c] <= 1;
    if (r == rows) return boxSides[rows - 1][c] <= 1;
    return boxSides[r][c] <= 1 && boxSides[r - 1][c] <= 1;
}

bool gameScene::safevedge(int r, int c) const {
    if (!isVerticalLine(r, c) || vedge[r][c] > 0) return false;
    if (c == 0) return boxSides[r][0] <= 1;
    if (c == cols) return boxSides[r][cols - 1] <= 1;
    return boxSides[r][c] <= 1 && boxSides[r][c - 1] <= 1;
}

// ------------------------------------------------------------------ smallest give-away

bool gameScene::singleton() {
    if (!boardSizeValid()) return false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (boxSides[r][c] != 2) continue;
            // n counts the box's free sides that face a harmless neighbour; the second one is
            // the line that gives this box away alone.
            int n = 0;
            if (hedge[r][c] <= 0 && harmless(r - 1, c)) n = 1;
            moveDir = kVertical;
            if (vedge[r][c] <= 0) {
                if (harmless(r, c - 1)) ++n;
                if (n > 1) {
                    moveRow = r;
                    moveCol = c;
                    return true;
                }
            }
            if (vedge[r][c + 1] <= 0) {
                if (harmless(r, c + 1)) ++n;
                if (n > 1) {
                    moveRow = r;
                    moveCol = c + 1;
                    return true;
                }
            }
            moveDir = kHorizontal;
            if (hedge[r + 1][c] <= 0) {
                if (harmless(r + 1, c)) ++n;
                if (n > 1) {
                    moveRow = r + 1;
                    moveCol = c;
                    return true;
                }
            }
        }
    }
    return false;
}

bool gameScene::doubleton() {
    if (!boardSizeValid()) return false;
    // 1. Side-by-side pairs, row by row.
    moveDir = kVertical;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c + 1 < cols; ++c) {
            if (boxSides[r][c] == 2 && boxSides[r][c + 1] == 2 && vedge[r][c + 1] <= 0 && ldub(r, c) &&
                rdub(r, c + 1)) {
                moveRow = r;
                moveCol = c + 1;
                return true;
            }
        }
    }
    // 2. Pairs one above the other, column by column.
    moveDir = kHorizontal;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r + 1 < rows; ++r) {
            if (boxSides[r][c] == 2 && boxSides[r + 1][c] == 2 && hedge[r + 1][c] <= 0 && udub(r, c) &&
                ddub(r + 1, c)) {
                moveRow = r + 1;
                moveCol = c;
                return true;
            }
        }
    }
    return false;
}

bool gameScene::ldub(int r, int c) const {
    if (!isBox(r, c)) return false;
    if (vedge[r][c] <= 0) return harmless(r, c - 1);
    if (hedge[r][c] <= 0) return harmless(r - 1, c);
    return harmless(r + 1, c);
}

bool gameScene::rdub(int r, int c) const {
    if (!isBox(r, c)) return false;
    if (vedge[r][c + 1] <= 0) return harmless(r, c + 1);
    if (hedge[r][c] <= 0) return harmless(r - 1, c);
    return harmless(r + 1, c);
}

bool gameScene::udub(int r, int c) const {
    if (!isBox(r, c)) return false;
    if (hedge[r][c] <= 0) return harmless(r - 1, c);
    if (vedge[r][c] <= 0) return harmless(r, c - 1);
    return harmless(r, c + 1);
}

bool gameScene::ddub(int r, int c) const {
    if (!isBox(r, c)) return false;
    if (hedge[r + 1][c] <= 0) return harmless(r + 1, c);
    if (vedge[r][c] <= 0) return harmless(r, c - 1);
    return harmless(r, c + 1);
}

// ------------------------------------------------------------------ chain sacrifice

void gameScene::sac(int r, int c) {
    if (!isBox(r, c)) return;
    // 1.
    chainCount = 0;
    chainIsLoop = false;
    incount(0, r, c);
    // 2. Every other open box first.
    if (!chainIsLoop) takeallbut(r, c);
    // 3. The chain holds every box still free: take it all.
    if (chainCount + scores[0] + scores[1] == rows * cols) {
        takeall3s();
        return;
    }
    // 4. Leave two boxes (a loop: four).
    if (chainIsLoop) chainCount -= 2;
    outcount(0, r, c);
}

void gameScene::incount(int from, int r, int c) {
    // The bound only matters on a board whose side counts do not match its lines.
    if (!isBox(r, c) || chainCount > rows * cols) return;
    ++chainCount;
    int code = 1;
    while (code <= kSideCodes && (code == from || !lineOfSideUndrawn(r, c, code))) ++code;
    if (code > kSideCodes) return;
    const int br = r + kRowStep[code];
    const int bc = c + kColStep[code];
    if (!isBox(br, bc)) return;  // the side is on the border of the board
    if (boxSides[br][bc] >= 3) {
        ++chainCount;
        chainIsLoop = true;
    } else if (boxSides[br][bc] == 2) {
        incount(entryCode(code), br, bc);
    }
}

void gameScene::outcount(int from, int r, int c) {
    if (chainCount < 1 || !isBox(r, c)) return;
    int code = 1;
    while (code <= kSideCodes && (code == from || !lineOfSideUndrawn(r, c, code))) ++code;
    if (code > kSideCodes) return;
    // The side between the last two boxes stays open for the opponent.
    if (chainCount != 2) drawLineOfSide(r, c, code);
    --chainCount;
    outcount(entryCode(code), r + kRowStep[code], c + kColStep[code]);
}

// ------------------------------------------------------------------ last resort

void gameScene::makeanymove() {
    if (!boardSizeValid()) return;
    moveRow = -1;
    for (int r = 0; r <= rows && moveRow < 0; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (hedge[r][c] <= 0) {
                moveRow = r;
                moveCol = c;
                break;
            }
        }
    }
    if (moveRow >= 0) {
        sethedge(moveRow, moveCol);
    } else {
        for (int r = 0; r < rows && moveRow < 0; ++r) {
            for (int c = 0; c <= cols; ++c) {
                if (vedge[r][c] <= 0) {
                    moveRow = r;
                    moveCol = c;
                    break;
                }
            }
        }
        // A full board: nothing to draw, and no further turn to schedule.
        if (moveRow < 0) return;
        setvedge(moveRow, moveCol);
    }
    if (sideToMove == computerSide) makemovewrapper();
}

double gameScene::randomNum() {
    return static_cast<double>(lrand48()) / 2147483648.0;
}
