// The system player's move: take a three-sided box when there is one, otherwise a free line of a
// randomly chosen orientation. Lines go out through the announcing family, as that seat's moves.
#include "engine/Log.h"
#include "match/gameScene.h"

namespace {

constexpr int kRandomTries = 2;  // random picks before falling back to a scan

}  // namespace

void gameScene::takeVirtualPlayerTurn() {
    // The seat index is ours, but the seat list is rebuilt by every departure: play only while the
    // seat on move is still the system player we asked for, never someone else's seat.
    if (!hostsSystemPlayerAt(turnIndex)) {
        if (systemPlayerAdded && turnIndex == systemPlayerSeat)
            engine::log("system player seat %d is not the system player any more", systemPlayerSeat);
        return;
    }
    createTurnvirtualPlayer();
}

void gameScene::createTurnvirtualPlayer() {
    if (!boardSizeValid()) return;
    if (checkMakeBox()) return;
    const bool horizontal = random(0, 100) % 2 == 0;
    // Row and column ranges of the chosen orientation, both ends included.
    const int lastRow = horizontal ? rows : rows - 1;
    const int lastCol = horizontal ? cols - 1 : cols;
    auto drawn = [&](int r, int c) { return horizontal ? hedge[r][c] > 0 : vedge[r][c] > 0; };
    auto draw = [&](int r, int c) {
        if (horizontal)
            setHorizontalEdge(r, c);
        else
            setVerticalEdge(r, c);
    };
    for (int attempt = 0; attempt < kRandomTries; ++attempt) {
        const int r = random(0, lastRow + 1);
        const int c = random(0, lastCol + 1);
        if (!drawn(r, c)) {
            draw(r, c);
            return;
        }
    }
    for (int r = 0; r <= lastRow; ++r) {
        for (int c = 0; c <= lastCol; ++c) {
            if (!drawn(r, c)) {
                draw(r, c);
                return;
            }
        }
    }
    // No free line of that orientation: nothing this turn; the turn clock passes it on.
}
