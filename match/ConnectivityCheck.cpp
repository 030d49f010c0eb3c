// The connectivity watch of an online match: every 12 s the Java side is asked twice whether the
// connection is fast. A lost or slow connection signs the player out and leaves a notice for the
// disconnection screen; a connection that comes back after the no-internet layer also signs out.
#include "kit/JavaCalls.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Layout.h"
#include "match/gameScene.h"

namespace {

constexpr int kConnectionLostTag = 168;
constexpr const char* kInternetLost = "You are disconnected \n due to internet lost.";
constexpr const char* kRestartAdvice =
    "gridlark may not be  \n connected to internet \n properly. please restart \n this game again.";
constexpr int kNoInternetZ = 10;

// A missing Java method is logged and read as a fast connection, as the menu reads it: a player
// is never signed out because the platform could not be asked.
bool askConnectionFast(const char* missingText) {
    std::optional<bool> fast = JavaCalls::isConnectionTypeFast();
    if (!fast) {
        engine::log("%s", missingText);
        return true;
    }
    return *fast;
}

void detachFromPlugins() {
    services::Adverts::getInstance()->removeListener();
    services::Leaderboard::getInstance()->removeListener();
}

}  // namespace

void gameScene::storeDisconnectNotice(int tag, const char* message) {
    StorageWrapper fresh;
    fresh.setshareInstance();
    fresh.set(SettingsKeys::tag, tag);
    fresh.set(SettingsKeys::msg, message);
}

void gameScene::refundEntryFee() {
    // Only a fee paid for the running match comes back; otherwise chips would be made from nothing.
    if (!entryFeeHeld) return;
    entryFeeHeld = false;
    updateCurrentPlayerscoreOnserver(currentPlayer.accountId, storage.get(SettingsKeys::availablechips) + entryFee);
}

void gameScene::signOutWithSystemPlayerFirst() {
    if (!systemPlayerAdded) {
        signOutCurrentPlayer();
        return;
    }
    // The system player's sign-out goes first; ours follows a second later, without blocking.
    manuallySignOutVirtualPlayer();
    runAction(engine::Sequence::create({engine::DelayTime::create(1), engine::CallFunc::create([this] { signOutCurrentPlayer(); })}));
}

void gameScene::checkInternetConnection(float /*dt*/) {
    const bool first = askConnectionFast("not getting method info....1");
    const bool second = askConnectionFast("not getting method info");
    const bool layerShowing = getChildByTag(kTagNoInternet) != nullptr;
    if (!first) {
        engine::log("not internet available");
        if (layerShowing) return;
        detachFromPlugins();
        showAdsOnDisconnect = true;
        storeDisconnectNotice(kConnectionLostTag, kInternetLost);
        signOutCurrentPlayer();
        return;
    }
    if (!second) {
        engine::log("Internet is very slow");
        removeChildByTag(kTagNoInternet);
        refundEntryFee();
        showAdsOnDisconnect = true;
        storeDisconnectNotice(kConnectionLostTag, kRestartAdvice);
        signOutWithSystemPlayerFirst();
        return;
    }
    engine::log("internet available");
    if (!layerShowing) return;
    onInternetReachable(true);
}

void gameScene::onInternetReachable(bool reachable) {
    const bool layerShowing = getChildByTag(kTagNoInternet) != nullptr;
    if (!reachable) {
        if (!layerShowing) renderInternetLayer();
        return;
    }
    if (!layerShowing) return;
    removeChildByTag(kTagNoInternet);
    refundEntryFee();
    showAdsOnDisconnect = true;
    storeDisconnectNotice(kConnectionLostTag, kInternetLost);
    signOutWithSystemPlayerFirst();
}

void gameScene::renderInternetLayer() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    auto* layer = engine::ui::Layout::create();
    layer->setContentSize(engine::Size(visibleOrigin.x + w, visibleOrigin.y + h));
    layer->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    layer->setBackGroundColor(engine::Color3B(0, 53, 107));
    layer->setTag(kTagNoInternet);
    layer->setTouchEnabled(true);
    layer->setSwallowTouches(true);
    if (engine::Sprite* picture = engine::Sprite::create("no-internet.png")) {
        picture->setPosition(engine::Vec2(visibleOrigin.x + w / 2, 0.65f * h));
        layer->addChild(picture);
    }
    engine::Label* text = engine::Label::createWithTTF("Oops! No Internet Connection.", "fonts/Arial Bold.ttf", 22);
    text->setTextColor(engine::Color4B::WHITE);
    text->setPosition(engine::Vec2(w / 2 + visibleOrigin.x, 0.15f * h));
    layer->addChild(text);
    addChild(layer, kNoInternetZ);
}
