// The scene's modal alert (one at a time, with one OK button whose tag says what OK does) and
// the toast, a short orange strip that hides itself two seconds after it is shown.
#include "kit/Utilities.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "roomclient/Client.h"
#include "match/gameScene.h"

using engine::ui::Button;
using engine::ui::Layout;
using Align = engine::ui::RelativeLayoutParameter::RelativeAlign;

namespace {

constexpr int kAlertZ = 10;   // above the furniture and the board
constexpr int kToastZ = 3;
constexpr float kToastSeconds = 2;
constexpr int kMessageAlert = 166;
constexpr int kOtherMessageAlert = 168;

// The alignment and margin count only when the widget's parent is a RELATIVE layout, as the alert
// box is. Margin takes left, top, right, bottom, so (0, 5, 0, 0) keeps the heading 5 below the top
// edge and (0, 0, 0, 8) keeps OK 8 above the bottom one.
void place(engine::ui::Widget* widget, Align align, const engine::ui::Margin& margin = engine::ui::Margin()) {
    auto* parameter = engine::ui::RelativeLayoutParameter::create();
    parameter->setAlign(align);
    parameter->setMargin(margin);
    widget->setLayoutParameter(parameter);
}

// A button with no picture and no touch serves as plain text.
Button* bareTitle(const std::string& text, const std::string& font, float size) {
    Button* button = Button::create();
    button->setTitleFontName(font);
    button->setTitleFontSize(size);
    button->setTitleColor(engine::Color3B::WHITE);
    button->setTitleText(text);
    button->setTouchEnabled(false);
    return button;
}

}  // namespace

// ------------------------------------------------------------------ alert

bool gameScene::isAlertShowing() const {
    const engine::Node* alert = getChildByTag(kTagAlert);
    return alert && alert->isVisible();
}

// The tag travels on the OK button and picks the branch in okAlertButtonclicked. A call made while
// an alert is up is dropped, not queued: its message and tag are lost.
void gameScene::renderAlertLayout(const std::string& /*title*/, const std::string& message, bool large, int tag) {
    if (getChildByTag(kTagAlert)) return;  // the first alert stays until its OK is pressed
    if (!utilities) renewUtilities();
    // The dimmer gets no position, so its size must also cover the strip below and left of the
    // visible area: origin (0, 40) and size 800 x 400 give 800 x 440.
    const engine::Size screen(visibleOrigin.x + visibleSize.width, visibleOrigin.y + visibleSize.height);
    engine::Layer* outer = engine::Layer::create();
    outer->setTag(kTagAlert);

    Layout* dimmer = Layout::create();
    dimmer->setLayoutType(Layout::Type::RELATIVE);
    dimmer->setContentSize(screen);
    dimmer->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    dimmer->setBackGroundColor(engine::Color3B(0, 53, 107));
    dimmer->setBackGroundColorOpacity(50);
    dimmer->setTag(kTagDimmer);
    dimmer->setTouchEnabled(true);  // modal: nothing behind the alert takes a touch
    outer->addChild(dimmer, 0);

    Layout* box = Layout::create();
    box->setLayoutType(Layout::Type::RELATIVE);
    box->setBackGroundImageScale9Enabled(true);
    box->setBackGroundImage("Alert-layout.png");
    const engine::Size image = box->getBackGroundImageTextureSize();
    // A 400 x 300 picture gives a 360 x 270 box when large, otherwise 240 x 180.
    box->setContentSize(image * (large ? 0.9f : 0.6f));
    // The centre anchor also makes the opening animation grow the box about its middle.
    box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    box->setPosition(visibleOrigin + engine::Vec2(visibleSize.width / 2, visibleSize.height / 2));
    box->setTag(kTagAlertBox);
    outer->addChild(box, 1);

    Button* heading = bareTitle("Gridlark", utilities->fontName, utilities->titleFontSize);
    place(heading, Align::PARENT_TOP_CENTER_HORIZONTAL, engine::ui::Margin(0, 5, 0, 0));
    box->addChild(heading, 1);

    Button* text = bareTitle(message, utilities->fontName, utilities->smallFontSize);
    text->setTitleAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    // Must be off, or the button would size itself to its title and not keep the half-box area set
    // next.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(engine::Size(box->getContentSize().width * 0.5f, box->getContentSize().height * 0.5f));
    place(text, Align::CENTER_IN_PARENT);
    box->addChild(text, 1);

    Button* ok = Button::create("ok_button_bg.png");
    ok->setTitleFontName(utilities->fontName);
    ok->setTitleFontSize(utilities->titleFontSize);
    ok->setTitleText("OK");
    ok->setTag(tag);
    ok->setName("alert-ok");
    ok->addTouchEventListener(this, &gameScene::okAlertButtonclicked);
    place(ok, Align::PARENT_BOTTOM_CENTER_HORIZONTAL, engine::ui::Margin(0, 0, 0, 8));
    box->addChild(ok, 1);

    addChild(outer, kAlertZ);
    box->runAction(engine::Sequence::create({engine::ScaleTo::create(0.1f, 1.05f), engine::ScaleTo::create(0.1f, 1)}));
}

void gameScene::okAlertButtonclicked(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<Button*>(sender);
    if (!button) return;
    button->retain();  // removing the alert below must not free the button inside its own handler
    button->autorelease();
    const int tag = button->getTag();
    playSound();
    removeChildByTag(kTagAlert);  // the button goes with it; only `tag` is used below
    switch (tag) {
        case kAlertNoChips:
            leaveAfterNoChipsAlert();
            break;
        case kAlertPlayerLeft:
            waitForNewPlayerAfterAlert();
            break;
        case kMessageAlert:
        case kOtherMessageAlert:
        case kAlertFeeRefunded:
            break;
        default:
            goToMenu();
            break;
    }
}

void gameScene::leaveAfterNoChipsAlert() {
    if (clientSetupPending) {
        // Cleared before the call, so the postponed setup is started once.
        clientSetupPending = false;
        setUpRoomClient();
    }
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    // Signing out needs a live connection; without one the scene goes straight to the menu.
    if (!client || client->getConnectionState() != GridlarkGame::STATE_CONNECTED) {
        goToMenu();
        return;
    }
    signOutWithSystemPlayerFirst();
}

void gameScene::waitForNewPlayerAfterAlert() {
    if (!toastLayer) return;
    if (toastLabel) toastLabel->setString("waiting for a new player.");
    if (gameRunning) {
        gameRunning = false;
        turnClock.setPaused(true);
        rebuildBoard();
        return;
    }
    unschedule(&gameScene::countDownClock);
    unschedule(&gameScene::runProgress);
    startCountdown = 0;
    turnClock.setPaused(true);
    if (players.size() == 1) rebuildBoard();
}

void gameScene::rebuildBoard() {
    auto* layout = dynamic_cast<Layout*>(boardLayout);
    if (!layout) return;
    // Lines still to show belong to the board that goes.
    dropPacedLines();
    layout->removeAllChildren();
    countdownLabel = nullptr;  // it went with the board
    removeResultBanner();      // a fresh board: the last result is no longer what it shows
    renewUtilities();
    drawBoard(visibleSize, visibleOrigin, layout, utilities, true);
}

// ------------------------------------------------------------------ toast

void gameScene::renderToastLayout(const std::string& text) {
    // Built once and then reused; on later calls the text is left alone, and showToast sets it.
    if (!getChildByTag(kTagToast)) {
        // Half the visible width, centred: 800 wide gives a 400 strip starting at x = 200, with
        // the label at its middle (200, 16).
        const float width = 0.5f * visibleSize.width;
        toastLayer = engine::LayerColor::create(engine::Color4B(255, 148, 0, 255), width, 32);
        toastLayer->setOpacity(190);
        toastLayer->setPosition(engine::Vec2(visibleSize.width / 2 - width / 2, 0.25f * visibleSize.height));
        toastLayer->setTag(kTagToast);
        toastLabel = engine::Label::createWithSystemFont(text, "Arial", 15);
        toastLabel->setTextColor(engine::Color4B::WHITE);
        toastLabel->setPosition(engine::Vec2(width / 2, 16));
        toastLayer->addChild(toastLabel);
        addChild(toastLayer, kToastZ);
    }
    // A strip built while an alert is up starts hidden.
    if (isAlertShowing()) hideToast();
}

void gameScene::showToast(const std::string& text) {
    if (!toastLayer) renderToastLayout(text);
    if (toastLabel) toastLabel->setString(text);
    // Under an alert the text still changes, but the strip stays hidden.
    if (!getChildByTag(kTagAlert)) toastLayer->setVisible(true);
    schedule(&gameScene::visibleOfToastlayout, kToastSeconds);
}

// Hides without removing, so the layer and label stay valid for the next showToast.
void gameScene::hideToast() {
    if (!toastLayer) return;
    toastLayer->setVisible(false);
    // The schedule repeats until it is stopped here.
    unschedule(&gameScene::visibleOfToastlayout);
}

void gameScene::visibleOfToastlayout(float /*dt*/) {
    if (toastLayer && toastLayer->isVisible()) hideToast();
    // A hidden toast keeps the schedule: the next show finds it running.
}
