// Leaving a running online match forfeits the entry fee already in the pot, and leaving the
// computer table throws the game under way away, so the back button and the back key ask first
// ("Yes" leaves, "No" stays; the computer table's clock waits meanwhile). A match that is not
// running, or a computer game with no line drawn yet, leaves at once.
#include <string>

#include "kit/Utilities.h"
#include "engine/Action.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/Text.h"
#include "match/gameScene.h"

using engine::ui::Button;
using engine::ui::Layout;
using Align = engine::ui::RelativeLayoutParameter::RelativeAlign;

namespace {

constexpr int kConfirmZ = 11;  // above the alerts

void place(engine::ui::Widget* widget, Align align, const engine::ui::Margin& margin) {
    auto* parameter = engine::ui::RelativeLayoutParameter::create();
    parameter->setAlign(align);
    parameter->setMargin(margin);
    widget->setLayoutParameter(parameter);
}

Button* answerButton(const std::string& title, Utilities* factory) {
    Button* button = Button::create("ok_button_bg.png");
    button->setTitleFontName(factory->fontName);
    button->setTitleFontSize(factory->titleFontSize);
    button->setTitleText(title);
    button->setName(title == "Yes" ? "leave-yes" : "leave-no");
    return button;
}

// A button that takes its popup away inside its own handler lives until the frame ends.
void keepUntilFrameEnds(engine::Ref* sender) {
    if (!sender) return;
    sender->retain();
    sender->autorelease();
}

}  // namespace

std::string gameScene::leaveConfirmationText() const {
    if (hasVirtualPlayer) return "Leave this match?\nThe game so far will be lost.";
    return "Leave this match?\nYour entry fee of " + std::to_string(entryFee) + " chips stays in the pot.";
}

bool gameScene::askBeforeLeaving() {
    if (getChildByTag(kTagLeaveConfirm)) {  // the back key again: the same as "No"
        closeLeaveConfirmation();
        return true;
    }
    if (!gameRunning) return false;
    if (hasVirtualPlayer ? boardState.freeLineCount() == boardState.lineCount() : !entryFeeHeld) return false;
    showLeaveConfirmation();
    return true;
}

void gameScene::closeLeaveConfirmation() {
    removeChildByTag(kTagLeaveConfirm);
    if (hasVirtualPlayer) turnClock.setPaused(clockPausedBeforeQuestion);
}

void gameScene::showLeaveConfirmation() {
    if (!utilities) renewUtilities();
    Layout* cover = Layout::create();
    cover->setContentSize(engine::Size(visibleOrigin.x + visibleSize.width, visibleOrigin.y + visibleSize.height));
    cover->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    cover->setBackGroundColor(engine::Color3B(0, 0, 0));
    cover->setBackGroundColorOpacity(120);
    cover->setTouchEnabled(true);  // modal: the board takes no line while the question is up
    cover->setTag(kTagLeaveConfirm);

    Layout* box = Layout::create();
    box->setLayoutType(Layout::Type::RELATIVE);
    box->setBackGroundImageScale9Enabled(true);
    box->setBackGroundImage("Alert-layout.png");
    box->setContentSize(box->getBackGroundImageTextureSize() * 0.7f);
    box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    box->setPosition(visibleOrigin + engine::Vec2(visibleSize.width / 2, visibleSize.height / 2));
    cover->addChild(box, 1);

    auto* heading = engine::ui::Text::create("Gridlark", utilities->fontName, utilities->titleFontSize);
    place(heading, Align::PARENT_TOP_CENTER_HORIZONTAL, engine::ui::Margin(0, 8, 0, 0));
    box->addChild(heading, 1);

    auto* text = engine::ui::Text::create(leaveConfirmationText(), utilities->fontName, utilities->smallFontSize + 2);
    text->setTextAreaSize(engine::Size(box->getContentSize().width * 0.8f, box->getContentSize().height * 0.5f));
    text->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    text->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    place(text, Align::CENTER_IN_PARENT, engine::ui::Margin());
    box->addChild(text, 1);

    Button* yes = answerButton("Yes", utilities);
    yes->addTouchEventListener([this](engine::Ref* sender, TouchType type) {
        if (type != TouchType::ENDED) return;
        keepUntilFrameEnds(sender);
        removeChildByTag(kTagLeaveConfirm);
        leaveMatch();
    });
    place(yes, Align::PARENT_LEFT_BOTTOM, engine::ui::Margin(box->getContentSize().width * 0.12f, 0, 0, 8));
    box->addChild(yes, 1);

    Button* no = answerButton("No", utilities);
    no->addTouchEventListener([this](engine::Ref* sender, TouchType type) {
        if (type != TouchType::ENDED) return;
        keepUntilFrameEnds(sender);
        closeLeaveConfirmation();
    });
    place(no, Align::PARENT_RIGHT_BOTTOM, engine::ui::Margin(0, 0, box->getContentSize().width * 0.12f, 8));
    box->addChild(no, 1);

    addChild(cover, kConfirmZ);
    if (hasVirtualPlayer) {  // nobody else's clock runs here: the player's turn waits for the answer
        clockPausedBeforeQuestion = turnClock.paused();
        turnClock.setPaused(true);
    }
    box->runAction(engine::Sequence::create({engine::ScaleTo::create(0.1f, 1.05f), engine::ScaleTo::create(0.1f, 1)}));
}
