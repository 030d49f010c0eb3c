// The top bar (back button, pot display, chat button at online tables, "Now Your Turn") and the
// middle area whose board layout the board view draws into.
#include "kit/Utilities.h"
#include "engine/DrawNode.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "match/BoardView.h"
#include "match/gameScene.h"

using engine::ui::Layout;
using engine::ui::Margin;
using engine::ui::RelativeLayoutParameter;
using Align = engine::ui::RelativeLayoutParameter::RelativeAlign;

namespace {

// The middle area ends exactly where this bar begins: boardArea subtracts 90, which is these 30
// plus the 60 left free at the bottom. Change one of the three and the others must follow.
constexpr float kTopBarHeight = 30;
constexpr int kComputerTable = 2;

// Gives the widget a new layout parameter, which takes effect only inside a parent whose layout
// type is RELATIVE.
void place(engine::ui::Widget* widget, Align align, const Margin& margin = Margin()) {
    auto* parameter = RelativeLayoutParameter::create();
    parameter->setAlign(align);
    parameter->setMargin(margin);
    widget->setLayoutParameter(parameter);
}

}  // namespace

void gameScene::rendertopBoard(const engine::Size& visible, const engine::Vec2& origin, Utilities* factory) {
    if (getChildByTag(kTagTopBar) || !factory) return;
    Layout* bar = Layout::create();
    bar->setLayoutType(Layout::Type::RELATIVE);
    bar->setContentSize(engine::Size(origin.x + visible.width, kTopBarHeight));
    bar->setPosition(engine::Vec2(0, origin.y + visible.height - kTopBarHeight));
    bar->setTag(kTagTopBar);
    addChild(bar, 2);

    engine::DrawNode* underline = engine::DrawNode::create(2);
    underline->drawSegment(engine::Vec2(0, 1), engine::Vec2(origin.x + visible.width, 1), 1,
                           engine::Color4F(46 / 255.0f, 177 / 255.0f, 242 / 255.0f, 1));
    bar->addChild(underline, 0);

    auto* back = engine::ui::Button::create("back_btn_img.png", "back_btn_img.png", "back_btn_img.png");
    back->setScale(1.2f);
    back->setName("back");
    place(back, Align::PARENT_LEFT_CENTER_VERTICAL, Margin(10, 5, 0, 0));
    back->addTouchEventListener(this, &gameScene::backButtonclicked);
    bar->addChild(back, 1);

    chipsButton = factory->addButtonWithLabelInLayout("btn_bg_img.png", "coin_gold.png", "0", factory->fontName,
                                                      factory->titleFontSize, engine::Vec2::ZERO,
                                                      engine::Color3B::WHITE, engine::Color3B::WHITE, nullptr, bar, 1);
    chipsButton->setScale(0.6f);
    chipsButton->setTouchEnabled(false);
    place(chipsButton, Align::CENTER_IN_PARENT);

    if (goldenroom != kComputerTable) {
        chatButton = engine::ui::Button::create("red_chat_img.png");
        chatButton->setPressedActionEnabled(true);
        chatButton->setScale(0.7f);
        chatButton->setName("chat");
        place(chatButton, Align::PARENT_RIGHT_CENTER_VERTICAL, Margin(0, 5, 5, 0));
        chatButton->addTouchEventListener(this, &gameScene::chatButtonclicked);
        bar->addChild(chatButton, 1);
    }

    yourTurnLabel = engine::ui::Button::create();
    yourTurnLabel->setTitleFontName(factory->fontName);
    yourTurnLabel->setTitleFontSize(12);
    yourTurnLabel->setTitleText("Now Your Turn");
    yourTurnLabel->setTouchEnabled(false);
    yourTurnLabel->setVisible(false);
    place(yourTurnLabel, Align::PARENT_RIGHT_CENTER_VERTICAL, Margin(0, 0, 60, 0));
    bar->addChild(yourTurnLabel, 1);
}

engine::Size gameScene::boardArea(const engine::Size& visible) {
    // 0.7 is what two seat columns of 0.15 leave. A visible size of 480 by 320 gives 336 by 230.
    return {0.7f * visible.width, visible.height - 90};
}

// The middle area spans the gap between the seat columns (each 0.15 of the width); the board sits
// in its centre, exactly as large as its grid.
void gameScene::renderMiddleBoard(const engine::Size& visible, const engine::Vec2& origin, Utilities* factory) {
    Layout* middle = Layout::create();
    middle->setLayoutType(Layout::Type::RELATIVE);
    middle->setContentSize(boardArea(visible));
    middle->setPosition(engine::Vec2(origin.x + 0.15f * visible.width, origin.y + 60));
    middle->setTag(kTagMiddleArea);
    addChild(middle, 2);

    auto* board = gridlark::match::BoardView::create();
    board->onLineTouched = [this](engine::Ref* sender, TouchType type) { lineButtonsclicked(sender, type); };
    board->setContentSize(boardExtent(boardCellSize(boardArea(visible), rows, cols), rows, cols));
    board->setTag(kTagBoardLayout);
    place(board, Align::CENTER_IN_PARENT);
    middle->addChild(board, 1);
    boardLayout = board;
    boardView = board;
    drawBoard(visible, origin, board, factory, true);
}
