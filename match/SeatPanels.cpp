// The two columns of seat panels beside the board. Panels are kept in seat order: left top,
// right top, left bottom, right bottom, so seats 0 and 1 face each other in the upper row.
#include "kit/Utilities.h"
#include "engine/ui/Layout.h"
#include "match/gameScene.h"

using engine::ui::Layout;
using gridlark::match::SeatPanel;

namespace {

// A fixed height above the origin, unlike the four-seat value, which is a fraction: 35 here
// against 48 on a view 320 high.
constexpr float kTwoSeatColumnY = 35;
constexpr float kFourSeatColumnY = 0.15f;  // of the visible height

}  // namespace

SeatPanel* gameScene::renderPlayer(const engine::Size& size, bool top, bool leftColumn, const std::string& picture,
                                   Layout* column) {
    SeatPanel* panel = SeatPanel::create(size, top, leftColumn, picture,
                                         [this](engine::Ref* sender, TouchType type) { gridButtonsclicked(sender, type); });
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
    seatPanels.push_back(renderPlayer(panelSize, true, true, SeatPanel::kBlankPicture, inners[0]));
    seatPanels.push_back(renderPlayer(panelSize, true, false, SeatPanel::kBlankPicture, inners[1]));
    seatPanels.push_back(renderPlayer(panelSize, false, true, SeatPanel::kBlankPicture, inners[0]));
    seatPanels.push_back(renderPlayer(panelSize, false, false, SeatPanel::kBlankPicture, inners[1]));
    if (twoSeats) {
        seatPanels[2]->setVisible(false);
        seatPanels[3]->setVisible(false);
    }
}

// initRowCols calls this straight after the left one; panels added here would be a second set.
void gameScene::renderRightPlayersLayout(const engine::Size&, const engine::Vec2&, Utilities*) {
    // Both columns come from renderLeftPlayersLayout.
}

SeatPanel* gameScene::seatPanel(int seat) const {
    if (seat < 0 || static_cast<size_t>(seat) >= seatPanels.size()) return nullptr;
    return seatPanels[static_cast<size_t>(seat)];
}
