#include "match/BoardView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "board/Board.h"
#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/ui/Button.h"
#include "kit/Utilities.h"

using engine::Vec2;

namespace gridlark::match {

namespace {

constexpr float kLastMarkShare = 0.5f;  // of the line's thickness
constexpr float kLastMarkRim = 1.5f;

constexpr uint8_t kLineOpacity = 150;
constexpr float kBoxInset = 7;          // a box picture leaves this much of its cell free
constexpr float kDotOffsetX = 7.04f;    // dot centre relative to the grid point
constexpr float kDotOffsetY = 6.6f;
constexpr float kBoxOffset = 6.82f;
constexpr float kHorizontalShift = 10;  // a horizontal button starts this far left of its dot
const Vec2 kBoxAnchor(0.52f, 0.49f);

}  // namespace

std::string BoardView::boxName(int r, int c) { return "B-" + std::to_string(r) + "-" + std::to_string(c); }

BoardView* BoardView::create() { return engine::createWithInit<BoardView>(); }

bool BoardView::init() {
    if (!Layout::init()) return false;
    setLayoutType(Type::ABSOLUTE);
    return true;
}

// Boxes are square on every screen shape: the tighter side of the area sets the cell.
engine::Size BoardView::cellSizeFor(const engine::Size& area, int rows, int cols) {
    if (rows <= 0 || cols <= 0) return {0, 0};
    const float across = (area.width - kLineThickness) / static_cast<float>(cols);
    const float down = (area.height - kLineThickness) / static_cast<float>(rows);
    const float cell = std::max(0.0f, std::floor(std::min(across, down)));
    return {cell, cell};
}

engine::Size BoardView::extentFor(const engine::Size& cell, int rows, int cols) {
    return {static_cast<float>(cols) * cell.width + kLineThickness, static_cast<float>(rows) * cell.height + kLineThickness};
}

void BoardView::setCell(const engine::Size& cell) { cell_ = cell; }

void BoardView::build(int rows, int cols, Utilities* factory) {
    if (!factory) return;
    // Grid point (r, c); a vertical line lies left of it, a horizontal one above it, so the grid
    // fills the view from its lower left corner to extentFor.
    auto at = [this](int r, int c) { return Vec2(kLineThickness + c * cell_.width, r * cell_.height); };
    auto dot = [&](int r, int c) {
        factory->addSpriteInLayout("board_dot.png", at(r, c) + Vec2(-kDotOffsetX, kDotOffsetY), this, 2);
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            dot(r, c);
            addLineButton(r, c, at(r, c), true);
            addBox(r, c, "avtar.png", at(r, c) + Vec2(cell_.width / 2 - kBoxOffset, cell_.height / 2 + kBoxOffset), factory);
        }
        dot(r, cols);
        for (int c = 0; c <= cols; ++c) addLineButton(r, c, at(r, c), false);
    }
    for (int c = 0; c < cols; ++c) {
        dot(rows, c);
        addLineButton(rows, c, at(rows, c), true);
    }
    dot(rows, cols);
}

engine::ui::Button* BoardView::addLineButton(int r, int c, const Vec2& gridPoint, bool horizontal) {
    auto* button = engine::ui::Button::create("Line7.png");
    button->setScale9Enabled(true);
    button->setAnchorPoint(Vec2(0, 0));
    button->setOpacity(kLineOpacity);
    if (horizontal) {
        button->setPosition(Vec2(gridPoint.x - kHorizontalShift, gridPoint.y));
        button->setContentSize(engine::Size(cell_.width, kLineThickness));
    } else {
        button->setRotation(-90);
        button->setPosition(Vec2(gridPoint.x, gridPoint.y + kDotOffsetY));
        button->setContentSize(engine::Size(cell_.height, kLineThickness));
    }
    button->setName(board::lineName(board::Line{horizontal, r, c}));
    button->setTouchEnabled(true);
    button->addTouchEventListener(this, &BoardView::lineTouched);
    addChild(button, 1);
    return button;
}

void BoardView::addBox(int r, int c, const std::string& image, const Vec2& position, Utilities* factory) {
    if (!factory) return;
    engine::Sprite* sprite = factory->addSpriteInLayout(image, position, this, 1);
    const engine::Size own = sprite->getContentSize();
    if (own.width > 0 && own.height > 0)
        sprite->setScale((cell_.width - kBoxInset) / own.width, (cell_.height - kBoxInset) / own.height);
    sprite->setName(boxName(r, c));
    sprite->setAnchorPoint(kBoxAnchor);
    sprite->setVisible(false);
}

engine::ui::Button* BoardView::lineButton(int r, int c, bool horizontal) const {
    return dynamic_cast<engine::ui::Button*>(getChildByName(board::lineName(board::Line{horizontal, r, c})));
}

engine::Sprite* BoardView::box(int r, int c) const { return dynamic_cast<engine::Sprite*>(getChildByName(boxName(r, c))); }

void BoardView::showLine(engine::ui::Button* button, const engine::Color3B& colour) {
    if (!button) return;
    button->setColor(colour);
    const bool vertical = button->getRotation() == -90;
    button->setContentSize(engine::Size(vertical ? cell_.height : cell_.width, kLineThickness));
    button->setOpacity(255);
    button->setTouchEnabled(false);
    button->setSwallowTouches(false);
    playLineAnimation(button);
    markLastLine(button);
}

// A white square with a dark rim at the line's middle, over the line and under the dots: who drew
// the last line is plain even when its turn had several.
void BoardView::markLastLine(const engine::ui::Button* button) {
    removeChildByName(kLastLineMarkName);
    const engine::Rect box = button->getBoundingBox();
    const float side = kLineThickness * kLastMarkShare;
    auto* mark = engine::LayerColor::create(engine::Color4B(30, 30, 30, 230), side + 2 * kLastMarkRim, side + 2 * kLastMarkRim);
    auto* centre = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), side, side);
    centre->setPosition(engine::Vec2(kLastMarkRim, kLastMarkRim));
    mark->addChild(centre);
    mark->setName(kLastLineMarkName);
    mark->setPosition(engine::Vec2(box.getMidX() - side / 2 - kLastMarkRim, box.getMidY() - side / 2 - kLastMarkRim));
    addChild(mark, 1);
}

void BoardView::showBox(engine::Sprite* sprite, engine::Texture2D* texture, const std::string& picture,
                        const engine::Color3B& colour) {
    if (!sprite) return;
    sprite->setVisible(true);
    if (texture) {
        sprite->setTexture(texture);
    } else if (!picture.empty()) {
        sprite->setTexture(picture);
    }
    const engine::Size own = sprite->getContentSize();
    const float sx = own.width > 0 ? (cell_.width - kBoxInset) / own.width : 1;
    const float sy = own.height > 0 ? (cell_.height - kBoxInset) / own.height : 1;
    sprite->setScale(sx, sy);
    sprite->setAnchorPoint(kBoxAnchor);
    sprite->setColor(colour);  // tinted in the colour of the seat that took it
    playSquareAnimation(sprite, sx, sy);
}

void BoardView::playLineAnimation(engine::Node* node) {
    if (!node) return;
    node->runAction(engine::Sequence::create({engine::ScaleTo::create(0.1f, 0.8f, 0.8f, 1), engine::FadeTo::create(0.1f, 50),
                                              engine::ScaleTo::create(0.1f, 1, 1), engine::FadeTo::create(0.1f, 255)}));
}

void BoardView::playSquareAnimation(engine::Node* node, float scaleX, float scaleY) {
    if (!node) return;
    node->runAction(engine::Sequence::create({engine::ScaleTo::create(0.2f, 0.5f), engine::FadeIn::create(0.2f),
                                              engine::ScaleTo::create(0.2f, scaleX, scaleY)}));
}

void BoardView::lineTouched(engine::Ref* sender, TouchType type) {
    if (onLineTouched) onLineTouched(sender, type);
}

}  // namespace gridlark::match
