// The scene's two families of rules, as thin calls into its plain board: the scoring family
// credits completed boxes and keeps or passes the turn; the announcing family (a system player
// online) only shows and sends. Both refuse a line that is off the board or already drawn, so no
// caller can push a side count past 4 or index outside the matrices.
#include <cstdio>

#include "engine/Log.h"
#include "engine/TestEvents.h"
#include "match/MatchEvents.h"
#include "match/ComputerTableCoach.h"
#include "match/BoardView.h"
#include "match/gameScene.h"

namespace {
const std::string kNoSeat;
}

// ------------------------------------------------------------------ board geometry

void gameScene::clearBoardState() {
    if (!boardSizeValid())
        engine::log("clearBoardState: board %d x %d clamped to 1 .. %d x %d", rows, cols, kMaxRows, kMaxCols);
    matchState.resetBoard(rows, cols);
}

bool gameScene::boardSizeValid() const { return boardState.sizeValid(); }

bool gameScene::isHorizontalLine(int r, int c) const { return boardState.isHorizontalLine(r, c); }

bool gameScene::isVerticalLine(int r, int c) const { return boardState.isVerticalLine(r, c); }

bool gameScene::isBox(int r, int c) const { return boardState.isBox(r, c); }

bool gameScene::isBoardFull() const { return !boardSizeValid() || boardState.isFull(); }

// ------------------------------------------------------------------ internals

bool gameScene::acceptHorizontalLine(int r, int c) {
    if (!isHorizontalLine(r, c) || hedge[r][c] > 0) {
        engine::log("H-%d-%d ignored: already drawn or off the board", r, c);
        return false;
    }
    return true;
}

bool gameScene::acceptVerticalLine(int r, int c) {
    if (!isVerticalLine(r, c) || vedge[r][c] > 0) {
        engine::log("V-%d-%d ignored: already drawn or off the board", r, c);
        return false;
    }
    return true;
}

void gameScene::drawCommittedLine(int r, int c, bool horizontal) {
    if (!boardLayout) return;
    if (engine::Node* button = boardLayout->getChildByName(generateLineName(r, c, horizontal)))
        setLine(button, sideToMove);
}

const std::string& gameScene::seatPicture() const {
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

void gameScene::creditBox(int r, int c, bool shown) {
    // The board has credited it to the seat on move already.
    if (shown) showOwnedBox(r, c);
    if (sideToMove != computerSide) humanBoxFlag = true;
    if (turnIndex < 0 || turnIndex >= kMaxSeats)
        engine::log("box B-%d-%d completed by seat %d, which has no score", r, c, turnIndex);
}

void gameScene::applyScoringLine(const gridlark::board::Line& line) {
    if (!(line.horizontal ? acceptHorizontalLine(line.r, line.c) : acceptVerticalLine(line.r, line.c))) return;
    const int drawnBy = sideToMove;
    const gridlark::board::Applied applied = matchState.apply(line, turnIndex).boxes;
    if (coach) coach->lineDrawn(line, turnIndex);
    turnClock.moved(turnIndex);
    // The computer's lines are shown one per beat, so a player can follow its turn; a scene not
    // on the screen has no beat to wait for (its scheduled calls would never come).
    const bool paced = hasVirtualPlayer && drawnBy == computerSide && boardLayout && isRunning();
    if (paced) {
        paceComputerLine(line, applied);
    } else {
        drawCommittedLine(line.r, line.c, line.horizontal);
    }
    // At the computer table the rules are the authority, so a line counts once applied here;
    // online it counts once the server reports it (the move sync says so).
    if (hasVirtualPlayer && engine::testEventsListened())
        engine::emitTestEvent(gridlark::events::kMoveApplied, {{"line", gridlark::board::lineName(line)}, {"seat", drawnBy}});
    for (int i = 0; i < applied.closed; ++i) creditBox(applied.boxRow[i], applied.boxCol[i], !paced);
    // A line that closes a box keeps the turn. Only the local match's two sides are passed here;
    // online the server names the next of up to four seats, and the controller sets both.
    if (hasVirtualPlayer && !applied.keepsTurn()) matchState.passSide();
}

// ------------------------------------------------------------------ scoring family

void gameScene::afterPersonsLine() {
    if (!hasVirtualPlayer) return;
    if (scores[0] + scores[1] >= rows * cols) {
        gameOver(scores[0], scores[1]);
    } else if (sideToMove == computerSide) {
        makemovewrapper();
    }
}

void gameScene::hmove(int r, int c) {
    if (!isHorizontalLine(r, c) || hedge[r][c] > 0) return;
    sethedge(r, c);
    afterPersonsLine();
}

void gameScene::vmove(int r, int c) {
    if (!isVerticalLine(r, c) || vedge[r][c] > 0) return;
    setvedge(r, c);
    afterPersonsLine();
}

void gameScene::sethedge(int r, int c) { applyScoringLine(gridlark::board::Line{true, r, c}); }

void gameScene::setvedge(int r, int c) { applyScoringLine(gridlark::board::Line{false, r, c}); }

// checkh/checkv credit what a line already on the board completed; sethedge/setvedge credit
// through the board's own apply, so these only serve callers that marked a line themselves.
void gameScene::checkh(int r, int c) {
    if (!isHorizontalLine(r, c)) return;
    if (r > 0 && boxSides[r - 1][c] == 4 && boardState.owner[r - 1][c] == gridlark::board::kNoOwner) creditMarkedBox(r - 1, c);
    if (r < rows && boxSides[r][c] == 4 && boardState.owner[r][c] == gridlark::board::kNoOwner) creditMarkedBox(r, c);
}

void gameScene::checkv(int r, int c) {
    if (!isVerticalLine(r, c)) return;
    if (c > 0 && boxSides[r][c - 1] == 4 && boardState.owner[r][c - 1] == gridlark::board::kNoOwner) creditMarkedBox(r, c - 1);
    if (c < cols && boxSides[r][c] == 4 && boardState.owner[r][c] == gridlark::board::kNoOwner) creditMarkedBox(r, c);
}

void gameScene::creditMarkedBox(int r, int c) {
    matchState.creditClosedBox(r, c, turnIndex);
    creditBox(r, c);
}

void gameScene::takeedge(int dir, int r, int c) {
    if (dir < kVertical) {
        sethedge(r, c);
    } else {
        setvedge(r, c);
    }
}

void gameScene::checkforgameover() {
    if (scores[0] + scores[1] != rows * cols) return;
    engine::log("Game over.\n Score: Red = %d,Blue = %d", scores[0], scores[1]);
    gameOver(scores[0], scores[1]);
}

// ------------------------------------------------------------------ announcing family

void gameScene::setHorizontalEdge(int r, int c) {
    if (!acceptHorizontalLine(r, c)) return;
    matchState.mark(gridlark::board::Line{true, r, c});
    if (boardLayout) {
        if (engine::Node* button = boardLayout->getChildByName(generateLineName(r, c, true))) {
            setLine(button, sideToMove);
            sendData(r, c, true, seatAccountId());
        }
    }
    checkHorizontal(r, c);
}

void gameScene::setVerticalEdge(int r, int c) {
    if (!acceptVerticalLine(r, c)) return;
    matchState.mark(gridlark::board::Line{false, r, c});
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
                setHorizontalEdge(r + 1, c);
            }
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------------ node names

std::string gameScene::generateLineName(int r, int c, bool horizontal) {
    return gridlark::board::lineName(gridlark::board::Line{horizontal, r, c});
}

std::string gameScene::generateBoxName(int r, int c) {
    return gridlark::match::BoardView::boxName(r, c);
}
