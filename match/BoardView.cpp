// The board on screen: a dot per grid point, a button per line (named after the line, so a touch
// tells the rules which line was meant) and a hidden sprite per box that takes the owner's
// picture. Also the touch handler of the line buttons.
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
#include "match/gameScene.h"

using engine::Vec2;

namespace {

constexpr uint8_t kLineOpacity = 150;
constexpr float kBoxInset = 7;          // a box picture leaves this much of its cell free
constexpr float kDotOffsetX = 7.04f;    // dot centre relative to the grid point
constexpr float kDotOffsetY = 6.6f;
constexpr float kBoxOffset = 6.82f;
const Vec2 kBoxAnchor(0.52f, 0.49f);

}  // namespace

// Boxes are square on every screen shape: the tighter side of the area sets the cell.
engine::Size gameScene::boardCellSize(const engine::Size& area, int boardRows, int boardCols) {
    if (boardRows <= 0 || boardCols <= 0) return {0, 0};
    const float across = (area.width - kLineThickness) / static_cast<float>(boardCols);
    const float down = (area.height - kLineThickness) / static_cast<float>(boardRows);
    const float cell = std::max(0.0f, std::floor(std::min(across, down)));
    return {cell, cell};
}

engine::Size gameScene::boardExtent(const engine::Size& cell, int boardRows, int boardCols) {
    return {static_cast<float>(boardCols) * cell.width + kLineThickness,
            static_cast<float>(boardRows) * cell.height + kLineThickness};
}

void gameScene::drawBoard(const engine::Size& visible, const engine::Vec2& /*origin*/, engine::ui::Layout* layout,
                          Utilities* factory, bool /*flag*/) {
    const engine::Size cell = boardCellSize(boardArea(visible), rows, cols);
    engine::log("drawBoard cell : %.0f", static_cast<double>(cell.width));
    cellWidth = cell.width;
    cellHeight = cell.height;
    clearBoardState();  // the lines, side counts and scores of a fresh match
    if (!layout || !factory) return;
    try {
        // Grid point (r, c); a vertical line lies left of it, a horizontal one above it, so the
        // grid fills the layout from its lower left corner to boardExtent.
        auto x = [this](int c) { return kLineThickness + c * cellWidth; };
        auto y = [this](int r) { return r * cellHeight; };
        auto dot = [&](int r, int c) {
            factory->addSpriteInLayout("board_dot.png", Vec2(x(c) - kDotOffsetX, y(r) + kDotOffsetY), layout, 2);
        };
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                dot(r, c);
                drawLineButton(r, c, Vec2(x(c), y(r)), 10, true, layout);
                setSquare(r, c, "avtar.png",
                          Vec2(x(c) + cellWidth / 2 - kBoxOffset, y(r) + cellHeight / 2 + kBoxOffset));
            }
            dot(r, cols);
            for (int c = 0; c <= cols; ++c) drawLineButton(r, c, Vec2(x(c), y(r)), 10, false, layout);
        }
        for (int c = 0; c < cols; ++c) {
            dot(rows, c);
            drawLineButton(rows, c, Vec2(x(c), y(rows)), 10, true, layout);
        }
        dot(rows, cols);
    } catch (const std::exception&) {
        engine::log("draw board exception");
    }
}

engine::ui::Button* gameScene::drawLineButton(int r, int c, const engine::Vec2& position, float /*unused*/,
                                              bool horizontal, engine::ui::Layout* layout) {
    auto* button = engine::ui::Button::create("Line7.png");
    button->setScale9Enabled(true);
    button->setAnchorPoint(Vec2(0, 0));
    button->setOpacity(kLineOpacity);
    if (horizontal) {
        button->setPosition(Vec2(position.x - 10, position.y));
        button->setContentSize(engine::Size(cellWidth, kLineThickness));
    } else {
        button->setRotation(-90);
        button->setPosition(Vec2(position.x, position.y + kDotOffsetY));
        button->setContentSize(engine::Size(cellHeight, kLineThickness));
    }
    button->setName(generateLineName(r, c, horizontal));
    button->setTouchEnabled(true);
    button->addTouchEventListener(this, &gameScene::lineButtonsclicked);
    if (layout) layout->addChild(button, 1);
    return button;
}

void gameScene::setSquare(int r, int c, const std::string& image, const engine::Vec2& position) {
    auto* layout = dynamic_cast<engine::ui::Layout*>(boardLayout);
    if (!layout || !utilities) return;
    engine::Sprite* box = utilities->addSpriteInLayout(image, position, layout, 1);
    const engine::Size own = box->getContentSize();
    if (own.width > 0 && own.height > 0)
        box->setScale((cellWidth - kBoxInset) / own.width, (cellHeight - kBoxInset) / own.height);
    box->setName(generateBoxName(r, c));
    box->setAnchorPoint(kBoxAnchor);
    box->setVisible(false);
}

void gameScene::setLine(engine::Node* node, int /*side*/) { showLineDrawnBy(node, turnIndex); }

void gameScene::showLineDrawnBy(engine::Node* node, int seat) {
    auto* button = dynamic_cast<engine::ui::Button*>(node);
    if (!button) return;
    button->setColor(seatColour(seat));
    const bool vertical = button->getRotation() == -90;
    button->setContentSize(engine::Size(vertical ? cellHeight : cellWidth, kLineThickness));
    button->setOpacity(255);
    button->setTouchEnabled(false);
    button->setSwallowTouches(false);
    playLineAnimation(button);
}

void gameScene::enableSquareSprite(int r, int c, const std::string& picture, int seat) {
    if (!boardLayout) return;
    auto* box = dynamic_cast<engine::Sprite*>(boardLayout->getChildByName(generateBoxName(r, c)));
    if (!box) return;
    box->setVisible(true);
    if (picture.find("https://") != std::string::npos) {
        // A downloaded picture lives in the seat's avatar sprite; a seat without one keeps the box's own.
        if (isSeat(seat)) {
            engine::Sprite* avatar = players[static_cast<size_t>(seat)].avatarSprite;
            if (avatar && avatar->getTexture()) box->setTexture(avatar->getTexture());
        }
    } else if (!picture.empty()) {
        box->setTexture(picture);
    }
    const engine::Size own = box->getContentSize();
    const float sx = own.width > 0 ? (cellWidth - kBoxInset) / own.width : 1;
    const float sy = own.height > 0 ? (cellHeight - kBoxInset) / own.height : 1;
    box->setScale(sx, sy);
    box->setAnchorPoint(kBoxAnchor);
    box->setColor(seatColour(seat));  // tinted in the colour of the seat that took it
    playSquareAnimation(box, sx, sy);
}

void gameScene::playLineAnimation(engine::Node* node) {
    if (!node) return;
    node->runAction(engine::Sequence::create({engine::ScaleTo::create(0.1f, 0.8f, 0.8f, 1), engine::FadeTo::create(0.1f, 50),
                                              engine::ScaleTo::create(0.1f, 1, 1), engine::FadeTo::create(0.1f, 255)}));
}

void gameScene::playSquareAnimation(engine::Node* node, float scaleX, float scaleY) {
    if (!node) return;
    node->runAction(engine::Sequence::create({engine::ScaleTo::create(0.2f, 0.5f), engine::FadeIn::create(0.2f),
                                              engine::ScaleTo::create(0.2f, scaleX, scaleY)}));
}

void gameScene::lineButtonsclicked(engine::Ref* sender, TouchType type) {
    if (type != TouchType::BEGAN) return;
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    if (!button || !gameRunning) return;
    if (hasVirtualPlayer ? turnIndex == computerSide : (turnIndex != mySeatIndex || movePending)) return;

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
        turnTimeLeft = 100;
        putTurnIndicatorProgressContainer(turnIndex, true);
    } else {
        setTurnTimerPercent(0);
        movetonextturn();
    }
}

void gameScene::gridButtonsclicked(engine::Ref* /*sender*/, TouchType /*type*/) {}
