// The scene's calls into its board view (match/BoardView.h), and the line input: whether a
// touch on a line button may draw that line.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "kit/Utilities.h"
#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "match/BoardView.h"
#include "match/gameScene.h"

using engine::Vec2;

using gridlark::match::BoardView;

engine::Size gameScene::boardCellSize(const engine::Size& area, int boardRows, int boardCols) {
    return BoardView::cellSizeFor(area, boardRows, boardCols);
}

engine::Size gameScene::boardExtent(const engine::Size& cell, int boardRows, int boardCols) {
    return BoardView::extentFor(cell, boardRows, boardCols);
}

void gameScene::drawBoard(const engine::Size& visible, const engine::Vec2& /*origin*/, engine::ui::Layout* layout,
                          Utilities* factory, bool /*flag*/) {
    const engine::Size cell = boardCellSize(boardArea(visible), rows, cols);
    engine::log("drawBoard cell : %.0f", static_cast<double>(cell.width));
    clearBoardState();  // the lines, side counts and scores of a fresh match
    auto* view = dynamic_cast<BoardView*>(layout);
    if (!view) return;
    view->setCell(cell);
    try {
        view->build(rows, cols, factory);
    } catch (const std::exception&) {
        engine::log("draw board exception");
    }
}

float gameScene::cellWidth() const { return boardView ? boardView->cellWidth() : 0; }
float gameScene::cellHeight() const { return boardView ? boardView->cellHeight() : 0; }

engine::ui::Button* gameScene::drawLineButton(int r, int c, const engine::Vec2& position, float /*unused*/,
                                              bool horizontal, engine::ui::Layout* layout) {
    auto* view = dynamic_cast<BoardView*>(layout);
    return view ? view->addLineButton(r, c, position, horizontal) : nullptr;
}

void gameScene::setSquare(int r, int c, const std::string& image, const engine::Vec2& position) {
    if (boardView) boardView->addBox(r, c, image, position, utilities);
}

void gameScene::setLine(engine::Node* node, int /*side*/) {
    // The seat that drew it is the one on move.
    if (boardView) boardView->showLine(dynamic_cast<engine::ui::Button*>(node), seatColour(turnIndex));
}

void gameScene::showLineDrawnBy(engine::Node* node, int seat) {
    if (boardView) boardView->showLine(dynamic_cast<engine::ui::Button*>(node), seatColour(seat));
}

void gameScene::enableSquareSprite(int r, int c, const std::string& picture, int seat) {
    if (!boardView) return;
    engine::Texture2D* texture = nullptr;
    std::string file = picture;
    if (picture.find("https://") != std::string::npos) {
        // A downloaded picture lives in the seat's avatar sprite; a seat without one keeps the box's own.
        file.clear();
        if (isSeat(seat)) {
            engine::Sprite* avatar = players[static_cast<size_t>(seat)].avatarSprite;
            if (avatar) texture = avatar->getTexture();
        }
    }
    boardView->showBox(boardView->box(r, c), texture, file, seatColour(seat));
}

void gameScene::playLineAnimation(engine::Node* node) { BoardView::playLineAnimation(node); }

void gameScene::playSquareAnimation(engine::Node* node, float scaleX, float scaleY) {
    BoardView::playSquareAnimation(node, scaleX, scaleY);
}

void gameScene::lineButtonsclicked(engine::Ref* sender, TouchType type) {
    if (type != TouchType::BEGAN) return;
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    if (!button || !gameRunning) return;
    if (hasVirtualPlayer ? turnIndex == computerSide : (turnIndex != mySeatIndex || movePending)) return;
    if (pacingLines()) return;  // the computer's turn is still coming into sight

    playSound();
    // The line comes from the button's name ("H-r-c" / "V-r-c"), not from how it is drawn: the
    // view may rotate or size its buttons as it likes.
    gridlark::board::Line line;
    const bool named = gridlark::board::parseLineName(button->getName(), line);
    if (named) line.horizontal ? hmove(line.r, line.c) : vmove(line.r, line.c);
    movePending = true;

    if (!hasVirtualPlayer) {
        if (named && isSeat(turnIndex))
            sendData(line.r, line.c, line.horizontal, players[static_cast<size_t>(turnIndex)].accountId);
        setTurnTimerPercent(0);
        unschedule(&gameScene::runProgress);
        return;
    }
    if (!gameRunning) return;  // this line ended the match: no clock to restart
    if (humanBoxFlag && turnIndex != computerSide) {
        humanBoxFlag = false;
        setTurnTimerPercent(0);
        unschedule(&gameScene::runProgress);
        turnClock.restart();
        putTurnIndicatorProgressContainer(turnIndex, true);
    } else {
        setTurnTimerPercent(0);
        movetonextturn();
    }
}

void gameScene::gridButtonsclicked(engine::Ref* /*sender*/, TouchType /*type*/) {}
