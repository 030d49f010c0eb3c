// The two columns of seat panels beside the board. Panels are kept in seat order: left top,
// right top, left bottom, right bottom, so seats 0 and 1 face each other in the upper row.
#include "kit/Utilities.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "match/gameScene.h"

using engine::ui::Layout;
using engine::ui::RelativeLayoutParameter;
using Align = engine::ui::RelativeLayoutParameter::RelativeAlign;

namespace {

// Gaps to the screen edge: the turn timer ring is 8 wider than a panel on each side, and keeps
// 4 clear of the edge. The board's area begins beyond the column, so it never meets a ring.
constexpr float kLeftMargin = 12;
constexpr float kRightMargin = 12;
constexpr float kTwoSeatColumnY = 35;
constexpr float kFourSeatColumnY = 0.15f;  // of the visible height

engine::ui::Button* seatBarButton(const std::string& image, int tag, Align align, float width, float height,
                                  Layout* panel, gameScene* scene) {
    auto* button = engine::ui::Button::create(image);
    button->setTag(tag);
    button->setTouchEnabled(false);
    button->setTitleFontName("fonts/Arial Bold.ttf");
    button->setTitleFontSize(9);
    if (width > 0 && height > 0) {
        button->setScale9Enabled(true);
        button->setContentSize(engine::Size(width, height));
    }
    auto* parameter = RelativeLayoutParameter::create();
    parameter->setAlign(align);
    button->setLayoutParameter(parameter);
    button->addTouchEventListener(scene, &gameScene::gridButtonsclicked);
    panel->addChild(button, 2);
    return button;
}

}  // namespace

Layout* gameScene::renderPlayer(const engine::Size& size, bool top, bool leftColumn, const std::string& picture,
                                Layout* column) {
    Layout* panel = Layout::create();
    panel->setLayoutType(Layout::Type::RELATIVE);
    panel->setContentSize(size);
    panel->setCascadeOpacityEnabled(true);
    auto* parameter = RelativeLayoutParameter::create();
    if (leftColumn) {
        parameter->setAlign(top ? Align::PARENT_TOP_LEFT : Align::PARENT_LEFT_BOTTOM);
        parameter->setMargin(engine::ui::Margin(kLeftMargin, 0, 0, 0));
    } else {
        parameter->setAlign(top ? Align::PARENT_TOP_RIGHT : Align::PARENT_RIGHT_BOTTOM);
        parameter->setMargin(engine::ui::Margin(0, 0, kRightMargin, 0));
    }
    panel->setLayoutParameter(parameter);

    seatBarButton("btn-player-top1.png", kTagSeatName, Align::PARENT_TOP_CENTER_HORIZONTAL, size.width,
                  0.16f * size.height, panel, this);
    engine::ui::Button* face = seatBarButton(picture, kTagSeatPicture, Align::CENTER_IN_PARENT, 0, 0, panel, this);
    const engine::Size own = face->getContentSize();
    if (own.width > 0 && own.height > 0) face->setScale(size.width / own.width, 0.68f * size.height / own.height);
    face->setLocalZOrder(1);
    seatBarButton("btn-player-bottom1.png", kTagSeatChips, Align::PARENT_BOTTOM_CENTER_HORIZONTAL, 0, 0, panel, this);
    column->addChild(panel, 1);
    return panel;
}

void gameScene::renderLeftPlayersLayout(const engine::Size& visible, const engine::Vec2& origin, Utilities* /*factory*/) {
    const bool twoSeats = storage.get(SettingsKeys::maximamPlayer) == 2;
    const engine::Size inner(origin.x + 0.15f * visible.width, origin.y + 0.6f * visible.height);
    const engine::Size panelSize(origin.x + 0.1f * visible.width, origin.y + 75);
    const float columnY = twoSeats ? origin.y + kTwoSeatColumnY : origin.y + kFourSeatColumnY * visible.height;

    Layout* inners[2] = {nullptr, nullptr};
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        Layout* column = Layout::create();
        column->setLayoutType(Layout::Type::RELATIVE);
        column->setContentSize(engine::Size(0.15f * visible.width, inner.height));
        column->setPosition(engine::Vec2(left ? 0 : origin.x + 0.85f * visible.width, columnY));
        column->setTag(left ? kTagLeftColumn : kTagRightColumn);
        addChild(column, 2);

        Layout* innerLayout = Layout::create();
        innerLayout->setLayoutType(Layout::Type::RELATIVE);
        innerLayout->setContentSize(inner);
        innerLayout->setTag(left ? kTagLeftInner : kTagRightInner);
        column->addChild(innerLayout, 1);
        inners[side] = innerLayout;
    }
    seatPanels.clear();
    seatPanels.push_back(renderPlayer(panelSize, true, true, "blank_player_img.png", inners[0]));
    seatPanels.push_back(renderPlayer(panelSize, true, false, "blank_player_img.png", inners[1]));
    seatPanels.push_back(renderPlayer(panelSize, false, true, "blank_player_img.png", inners[0]));
    seatPanels.push_back(renderPlayer(panelSize, false, false, "blank_player_img.png", inners[1]));
    if (twoSeats) {
        seatPanels[2]->setVisible(false);
        seatPanels[3]->setVisible(false);
    }
}

void gameScene::renderRightPlayersLayout(const engine::Size&, const engine::Vec2&, Utilities*) {
    // Both columns come from renderLeftPlayersLayout.
}

Layout* gameScene::seatPanel(int seat) const {
    if (seat < 0 || static_cast<size_t>(seat) >= seatPanels.size()) return nullptr;
    return seatPanels[static_cast<size_t>(seat)];
}
