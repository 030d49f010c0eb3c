// Board state and the two families of rules that apply a line to it: the scoring family credits
// completed boxes and keeps or passes the turn; the announcing family (a system player online)
// only shows and sends. Both refuse a line that is off the board or already drawn, so no caller
// can push a side count past 4 or index outside the matrices.
#include <cstdio>

#include "engine/Log.h"
#include "match/gameScene.h"

namespace {
// The seat getters return references, so their empty answer has to outlive the call.
const std::string kNoSeat;
}

// ------------------------------------------------------------------ board geometry

void gameScene::clearBoardState() {
    // The size is clamped before clearing because the geometry tests below refuse every line and
    // box while it is out of range. The side to move and the turn index keep their values.
    if (!boardSizeValid()) {
        engine::log("clearBoardState: board %d x %d clamped to 1 .. %d x %d", rows, cols, kMaxRows, kMaxCols);
        rows = rows < 1 ? 1 : (rows > kMaxRows ? kMaxRows : rows);
        cols = cols < 1 ? 1 : (cols > kMaxCols ? kMaxCols : cols);
    }
    hedge = {};
    vedge = {};
    boxSides = {};
    scores = {};
}

bool gameScene::boardSizeValid() const {
    return rows >= 1 && rows <= kMaxRows && cols >= 1 && cols <= kMaxCols;
}

bool gameScene::isHorizontalLine(int r, int c) const {
    return boardSizeValid() && r >= 0 && r <= rows && c >= 0 && c < cols;
}

bool gameScene::isVerticalLine(int r, int c) const {
    return boardSizeValid() && r >= 0 && r < rows && c >= 0 && c <= cols;
}

bool gameScene::isBox(int r, int c) const {
    return boardSizeValid() && r >= 0 && r < rows && c >= 0 && c < cols;
}

bool gameScene::isBoardFull() const {
    // An invalid size counts as full, which also keeps the loops from indexing outside the
    // matrices.
    if (!boardSizeValid()) return true;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (hedge[r][c] <= 0) return false;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c <= cols; ++c)
            if (vedge[r][c] <= 0) return false;
    return true;
}

// ------------------------------------------------------------------ internals

bool gameScene::applyHorizontalLine(int r, int c) {
    // The test comes before any write, so a refused line leaves the matrices unchanged and the
    // caller can stop on false.
    if (!isHorizontalLine(r, c) || hedge[r][c] > 0) {
        engine::log("H-%d-%d ignored: already drawn or off the board", r, c);
        return false;
    }
    hedge[r][c] = 1;
    // Line H(r, c) is the bottom of box (r - 1, c) and the top of box (r, c). Lines at r = 0 and r
    // = rows have only one of the two.
    if (r > 0) ++boxSides[r - 1][c];
    if (r < rows) ++boxSides[r][c];
    return true;
}

bool gameScene::applyVerticalLine(int r, int c) {
    if (!isVerticalLine(r, c) || vedge[r][c] > 0) {
        engine::log("V-%d-%d ignored: already drawn or off the board", r, c);
        return false;
    }
    vedge[r][c] = 1;
    if (c > 0) ++boxSides[r][c - 1];
    if (c < cols) ++boxSides[r][c];
    return true;
}

// Passes sideToMove to setLine, so it must run before the turn flips, or the line would be shown
// for the other side.
void gameScene::drawCommittedLine(int r, int c, bool horizontal) {
    if (!boardLayout) return;
    if (engine::Node* button = boardLayout->getChildByName(generateLineName(r, c, horizontal)))
        setLine(button, sideToMove);
}

const std::string& gameScene::seatPicture() const {
    // The negative test must precede the cast, which would turn -1 into a huge index. With no
    // player at turnIndex the result is an empty string.
    if (turnIndex < 0 || static_cast<size_t>(turnIndex) >= players.size()) return kNoSeat;
    return players[static_cast<size_t>(turnIndex)].image;
}

const std::string& gameScene::seatAccountId() const {
    if (turnIndex < 0 || static_cast<size_t>(turnIndex) >= players.size()) return kNoSeat;
    return players[static_cast<size_t>(turnIndex)].accountId;
}

void gameScene::showOwnedBox(int r, int c) {
    if (boardLayout) enableSquareSprite(r, c, seatPicture(), turnIndex);
}

// The score goes to turnIndex, while the flag depends on sideToMove, so this must run before
// sideToMove is flipped. The flag is only ever raised here, not cleared.
void gameScene::creditBox(int r, int c) {
    showOwnedBox(r, c);
    if (sideToMove != computerSide) humanBoxFlag = true;
    if (turnIndex >= 0 && turnIndex < kMaxSeats) {
        ++scores[static_cast<size_t>(turnIndex)];
    } else {
        engine::log("box B-%d-%d completed by seat %d, which has no score", r, c, turnIndex);
    }
}

// ------------------------------------------------------------------ scoring family

void gameScene::afterPersonsLine() {
    // The end of the game is tested first, so no computer move is requested once all boxes are
    // credited. The computer is called only if the line passed the turn to it; a person who closed
    // a box stays on move.
    if (!hasVirtualPlayer) return;
    if (scores[0] + scores[1] >= rows * cols) {
        gameOver(scores[0], scores[1]);
    } else if (sideToMove == computerSide) {
        makemovewrapper();
    }
}

void gameScene::hmove(int r, int c) {
    // The same test as in applyHorizontalLine, repeated here because sethedge returns nothing: a
    // refused line must not lead to afterPersonsLine and an extra computer move.
    if (!isHorizontalLine(r, c) || hedge[r][c] > 0) return;
    sethedge(r, c);
    afterPersonsLine();
}

void gameScene::vmove(int r, int c) {
    if (!isVerticalLine(r, c) || vedge[r][c] > 0) return;
    setvedge(r, c);
    afterPersonsLine();
}

// The order matters: the counts must be raised before checkh reads them, and drawing and crediting
// need the mover's side. Without a box side 0 becomes 1; with one, checkh makes it 1 and the last
// line turns it back to 0.
void gameScene::sethedge(int r, int c) {
    if (!applyHorizontalLine(r, c)) return;
    drawCommittedLine(r, c, true);
    checkh(r, c);
    sideToMove = 1 - sideToMove;
}

void gameScene::setvedge(int r, int c) {
    if (!applyVerticalLine(r, c)) return;
    drawCommittedLine(r, c, false);
    checkv(r, c);
    sideToMove = 1 - sideToMove;
}

// Relies on side counts that already include this line. Call it once per line, since a second call
// would credit the same closed boxes again.
void gameScene::checkh(int r, int c) {
    if (!isHorizontalLine(r, c)) return;
    bool completed = false;
    if (r > 0 && boxSides[r - 1][c] == 4) {
        creditBox(r - 1, c);
        completed = true;
    }
    if (r < rows && boxSides[r][c] == 4) {
        creditBox(r, c);
        completed = true;
    }
    // One flip however many boxes: with the flip after the line, the mover keeps the turn.
    if (completed) sideToMove = 1 - sideToMove;
}

// Works like checkh for the boxes left and right of the line: both may close and both are
// credited, yet the side flips once.
void gameScene::checkv(int r, int c) {
    if (!isVerticalLine(r, c)) return;
    bool completed = false;
    if (c > 0 && boxSides[r][c - 1] == 4) {
        creditBox(r, c - 1);
        completed = true;
    }
    if (c < cols && boxSides[r][c] == 4) {
        creditBox(r, c);
        completed = true;
    }
    if (completed) sideToMove = 1 - sideToMove;
}

// Any value below kVertical is taken as horizontal. The end of the game is not tested here, so
// that is left to the caller.
void gameScene::takeedge(int dir, int r, int c) {
    if (dir < kVertical) {
        sethedge(r, c);
    } else {
        setvedge(r, c);
    }
}

void gameScene::checkforgameover() {
    // Only seats 0 and 1 are added up, so this ends the game just when those two hold all the
    // boxes.
    if (scores[0] + scores[1] != rows * cols) return;
    engine::log("Game over.\n Score: Red = %d,Blue = %d", scores[0], scores[1]);
    gameOver(scores[0], scores[1]);
}

// ------------------------------------------------------------------ announcing family

void gameScene::setHorizontalEdge(int r, int c) {
    if (!applyHorizontalLine(r, c)) return;
    if (boardLayout) {
        // The move is sent only if the line's button is found. Without it the line is still in the
        // matrices, but nothing is shown or sent for it.
        if (engine::Node* button = boardLayout->getChildByName(generateLineName(r, c, true))) {
            setLine(button, sideToMove);
            sendData(r, c, true, seatAccountId());
        }
    }
    // Shows the boxes this line closed, so it has to follow the count update. Scores, sideToMove
    // and turnIndex are not changed on this path.
    checkHorizontal(r, c);
}

void gameScene::setVerticalEdge(int r, int c) {
    if (!applyVerticalLine(r, c)) return;
    if (boardLayout) {
        if (engine::Node* button = boardLayout->getChildByName(generateLineName(r, c, false))) {
            setLine(button, sideToMove);
            sendData(r, c, false, seatAccountId());
        }
    }
    checkVertical(r, c);
}

void gameScene::checkHorizontal(int r, int c) {
    if (!isHorizontalLine(r, c)) return;
    if (r > 0 && boxSides[r - 1][c] == 4) showOwnedBox(r - 1, c);
    if (r < rows && boxSides[r][c] == 4) showOwnedBox(r, c);
}

void gameScene::checkVertical(int r, int c) {
    if (!isVerticalLine(r, c)) return;
    if (c > 0 && boxSides[r][c - 1] == 4) showOwnedBox(r, c - 1);
    if (c < cols && boxSides[r][c] == 4) showOwnedBox(r, c);
}

// Finds the first box in row order with three sides drawn and plays its missing side. True means
// one line was played, false that no box can be closed now.
bool gameScene::checkMakeBox() {
    if (!boardSizeValid()) return false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (boxSides[r][c] != 3) continue;
            if (vedge[r][c] <= 0) {
                setVerticalEdge(r, c);
            } else if (hedge[r][c] <= 0) {
                setHorizontalEdge(r, c);
            } else if (vedge[r][c + 1] <= 0) {
                setVerticalEdge(r, c + 1);
            } else {
                // No test is needed: with a count of 3 and the left, top and right sides drawn,
                // the bottom one is the side left.
                setHorizontalEdge(r + 1, c);
            }
            // Stops after one line because that line may also have raised the count of the
            // neighbouring box; a further call scans the new position.
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------------ node names

std::string gameScene::generateLineName(int r, int c, bool horizontal) {
    // Two ints of up to 11 characters each, with the letter, dashes and end mark, need 26 bytes at
    // most. The result must equal the button's node name, since the lines are looked up by it.
    char name[32];
    std::snprintf(name, sizeof name, "%c-%d-%d", horizontal ? 'H' : 'V', r, c);
    return name;
}

std::string gameScene::generateBoxName(int r, int c) {
    char name[32];
    std::snprintf(name, sizeof name, "B-%d-%d", r, c);
    return name;
}
