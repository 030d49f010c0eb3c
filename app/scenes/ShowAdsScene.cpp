#include "app/scenes/ShowAdsScene.h"

#include "kit/StorageWrapper.h"
#include "kit/Utilities.h"
#include "app/scenes/MenuScene.h"
#include "match/MatchEvents.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TestEvents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/Text.h"

namespace ui = engine::ui;
using engine::Size;
using engine::Vec2;
using Align = ui::RelativeLayoutParameter::RelativeAlign;

namespace {
constexpr float kBoxScale = 0.75f;
// Inside the box's frame: the title sits in the blue band at the top, OK above the bottom edge,
// and the message has the space between them.
constexpr float kTitleTopMargin = 12;
constexpr float kOkBottomMargin = 10;
constexpr float kMessageSideRoom = 20;
// Taken off twice, above and below, because the message is centred in the box.
constexpr float kMessageBandRoom = 40;
constexpr float kSmallestMessageSize = 10;

// The largest size up to `size` at which the message fits the area, line breaks included.
float fittingFontSize(const std::string& text, const std::string& font, float size, const Size& area) {
    // Steps down one point at a time and stops at the first size that fits. From 13 it measures
    // 13, 12 and 11, then returns 10 unmeasured, so a very long message can still exceed the area.
    // A starting size of 10 or less comes back unchanged.
    for (; size > kSmallestMessageSize; size -= 1) {
        auto* probe = engine::Label::createWithTTF(text, font, size);
        if (!probe) break;
        // Only the width is fixed: the height test below needs the height the wrapped text asks
        // for.
        probe->setDimensions(area.width, 0);
        if (probe->getContentSize().height <= area.height) break;
    }
    return size;
}

void place(ui::Widget* widget, Align align, const ui::Margin& margin = {}) {
    auto* where = ui::RelativeLayoutParameter::create();
    where->setAlign(align);
    where->setMargin(margin);
    widget->setLayoutParameter(where);
}
}  // namespace

engine::Scene* showAdsScene::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = showAdsScene::create()) scene->addChild(layer);
    return scene;
}

showAdsScene* showAdsScene::create() {
    auto* layer = new showAdsScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    // init fails only before the listener is registered, so this destructor leaves the advert
    // service alone.
    delete layer;
    return nullptr;
}

showAdsScene::~showAdsScene() {
    // After goToMenu the flag is false, so a late destruction cannot remove a listener that a
    // newer scene has set.
    if (advertListenerSet) services::Adverts::getInstance()->removeListener();
}

bool showAdsScene::init() {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 53, 107, 255), win.width, win.height)) return false;
    services::Adverts::getInstance()->hide("home");

    StorageWrapper store;
    store.setshareInstance();
    noticeTag = store.get(SettingsKeys::tag);
    // Zero counts as no stored tag. The tag and the text fall back independently of each other.
    if (noticeTag == 0) noticeTag = kTagConnectionLost;
    std::string message = store.get(SettingsKeys::msg);
    if (message.empty()) {
        message = kConnectionLostText;
    } else {
        engine::log("show ads message :%s", message.c_str());
    }
    engine::emitTestEvent(gridlark::events::kNoticeShown, {{"tag", noticeTag}, {"message", message}});
    renderAlertlayout(message, noticeTag == kTagSkippedTurns);

    services::Adverts::getInstance()->cache(kAdvertName);
    listenToAdverts();
    return true;
}

void showAdsScene::renderAlertlayout(const std::string& message, bool small) {
    auto* director = engine::Director::getInstance();
    Size visible = director->getVisibleSize();
    auto* screen = ui::Layout::create();
    screen->setLayoutType(ui::Layout::Type::RELATIVE);
    screen->setContentSize(visible);
    screen->setPosition(director->getVisibleOrigin());
    addChild(screen, 1);

    auto* box = ui::Layout::create();
    box->setLayoutType(ui::Layout::Type::RELATIVE);
    box->setBackGroundImageScale9Enabled(true);
    box->setBackGroundImage("Alert-layout.png");
    // Needs the background image loaded first, since the box takes its size from the texture; the
    // message area is in turn derived from this size.
    box->setContentSize(box->getBackGroundImageTextureSize() * kBoxScale);
    place(box, Align::CENTER_IN_PARENT);
    screen->addChild(box);

    Utilities* factory = Utilities::create();
    auto* title = ui::Text::create("Gridlark", factory->fontName, factory->titleFontSize);
    title->setTouchEnabled(false);
    place(title, Align::PARENT_TOP_CENTER_HORIZONTAL, ui::Margin(0, kTitleTopMargin, 0, 0));
    box->addChild(title);

    // A box of 400 x 240 would leave 360 x 160 for the message.
    Size area(box->getContentSize().width - 2 * kMessageSideRoom,
              box->getContentSize().height - 2 * kMessageBandRoom);
    // The tag picks only the starting size; fitting can lower it but never raise it.
    float size = fittingFontSize(message, factory->fontName, small ? 13 : factory->titleFontSize, area);
    messageText = ui::Text::create(message, factory->fontName, size);
    messageText->setName(kMessageName);
    messageText->setTouchEnabled(false);
    messageText->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    messageText->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    // Must be the area the font size was fitted to, or the measured fit no longer holds.
    messageText->setTextAreaSize(area);
    place(messageText, Align::CENTER_IN_PARENT);
    box->addChild(messageText);

    auto* ok = ui::Button::create("ok_button_bg.png");
    ok->setName(kOkButtonName);
    ok->setTitleFontName(factory->fontName);
    ok->setTitleFontSize(factory->smallFontSize);
    ok->setTitleColor(engine::Color3B::BLACK);
    ok->setTitleText("OK");
    ok->addTouchEventListener(this, &showAdsScene::showAd_click);
    place(ok, Align::PARENT_BOTTOM_CENTER_HORIZONTAL, ui::Margin(0, 1, 1, kOkBottomMargin));
    box->addChild(ok);
}

void showAdsScene::listenToAdverts() {
    services::Adverts::getInstance()->setListener(this);
    advertListenerSet = true;
}

void showAdsScene::showAd_click(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    engine::log("showAd_click");
    services::Adverts* adverts = services::Adverts::getInstance();
    // Availability is tested before the failure flag, so an advert that is ready after an earlier
    // failure is still shown. With neither, the tap changes nothing.
    if (adverts->isAvailable(kAdvertName)) {
        // Registers again so that the dismissal reaches this layer even if another listener was
        // set since init.
        listenToAdverts();
        adverts->show(kAdvertName);
    } else if (advertFailed) {
        goToMenu();
    }
}

void showAdsScene::adViewDidDismissScreen(const std::string& name) {
    engine::log("Dismiss");
    if (name != kAdvertName) return;
    goToMenu();
}

void showAdsScene::adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& error) {
    engine::log("adViewDidFailToReceiveAdWithError :%s  --- %s", name.c_str(), error.c_str());
    // The player stays on the notice until OK is tapped, so the message can be read.
    if (name == kAdvertName) advertFailed = true;
}

void showAdsScene::goToMenu() {
    // Unregister before the menu is created, so that a listener set while building it would
    // survive.
    services::Adverts::getInstance()->removeListener();
    advertListenerSet = false;
    engine::Director::getInstance()->replaceScene(menuScene::createScene());
}
