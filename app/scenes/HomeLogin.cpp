// The login scene's two ways in, its loading overlay and the move to the menu.
#include <cstdio>

#include "kit/ActivityIndicator.h"
#include "kit/JavaCalls.h"
#include "kit/PlayerSettings.h"
#include "kit/StorageWrapper.h"
#include "app/scenes/HomeScene.h"
#include "app/scenes/MenuScene.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Log.h"

namespace {
constexpr const char* kPictureHost = "https://graph.facebook.com";

// The user id comes from outside: keep it to one path segment.
std::string pathSegment(const std::string& text) {
    std::string out;
    // The bytes must be read as unsigned. A signed char above 127 would be widened to a negative
    // int, and %02X would then print FFFFFFE9 instead of E9, which the small buffer would cut to
    // "%FF".
    for (unsigned char c : text) {
        // These are the characters a URL may carry unescaped. Each other byte becomes a percent
        // sign and two hex digits, so "a/b?" turns into "a%2Fb%3F", and a UTF-8 letter of two
        // bytes becomes two escapes.
        bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                     c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the closing zero.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}
}  // namespace

std::string homeScene::pictureUrlFor(const std::string& userId) {
    return std::string(kPictureHost) + "/" + pathSegment(userId) + "/picture?width=120&height=116";
}

// Builds the overlay once and leaves it hidden. onGetUserInfo shows it and replaceScene hides it
// again. Both first look for its tag among the children, so if this was never called they skip the
// overlay and the login still goes on.
void homeScene::LoadActivityIndicator() {
    auto* director = engine::Director::getInstance();
    engine::Size visible = director->getVisibleSize();
    engine::Vec2 origin = director->getVisibleOrigin();
    loadingOverlay = engine::LayerColor::create(engine::Color4B(0, 53, 107, 255), visible.width, visible.height);
    // Opaque, so that the login panel under it (its "OR" sits where the spinner turns, and
    // the button titles) does not show through.
    loadingOverlay->setOpacity(255);
    loadingOverlay->setPosition(0, 0);
    loadingOverlay->setTag(kTagLoadingOverlay);
    indicator = ActivityIndicator::create();
    auto* label = engine::Label::createWithSystemFont("Loading...", "fonts/Arial Bold.ttf", 14);
    label->setTextColor(engine::Color4B::WHITE);
    label->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2 - 50);
    loadingOverlay->addChild(label, 2);
    if (indicator) loadingOverlay->addChild(indicator, 2);
    addChild(loadingOverlay, 10);
    loadingOverlay->setVisible(false);

    // While it shows, the buttons under it must not start a second login.
    auto* blocker = engine::EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    engine::Node* overlay = loadingOverlay;
    // Returning true claims the touch, and with swallowing on it goes no further. While the
    // overlay is hidden this returns false, so the buttons below work normally.
    blocker->onTouchBegan = [overlay](engine::Touch*, engine::Event*) { return overlay->isVisibleInTree(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, loadingOverlay);
}

void homeScene::playSound() {
    // The setting is read afresh on each click, so switching the sound off takes effect at the
    // next one.
    StorageWrapper store;
    store.setshareInstance();
    if (store.get(SettingsKeys::sound)) engine::AudioEngine::getInstance()->playEffect("button-sound.wav", false, 1.0f, 0.0f, 1.0f);
}

void homeScene::guestLoginClick(engine::Ref*, TouchType type) {
    // A touch reports several phases; acting only on ENDED makes one tap count once.
    if (type != TouchType::ENDED) return;
    playSound();
    StorageWrapper store;
    store.setshareInstance();
    // The flag is written before the menu scene is created, so the menu already finds the guest
    // choice in the settings.
    store.set(SettingsKeys::isFacebookLogin, false);
    engine::Director::getInstance()->replaceScene(menuScene::createScene());
    engine::log("init..2");
}

void homeScene::facebookButtonClick(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    services::Social* social = services::Social::getInstance();
    // The listener must be in place before login() starts, since the profile comes back through
    // onGetUserInfo on this object. The logout in between ends any earlier session, so login()
    // starts anew.
    social->setListener(this);
    socialListenerSet = true;
    social->logout();
    social->login({"public_profile", "email"});
}

// Only logs, whatever the result. The way to the menu continues in onGetUserInfo, once a profile
// has arrived.
void homeScene::onLogin(bool, const std::string& message) { engine::log("login msg :%s", message.c_str()); }

void homeScene::onShareState(int state, const std::string& error) {
    engine::log("share state :%d %s", state, error.c_str());
}

void homeScene::onGetUserInfo(const services::SocialProfile& profile) {
    if (getChildByTag(kTagLoadingOverlay)) {
        loadingOverlay->setVisible(true);
        if (indicator) indicator->startAnimating();
    }
    engine::log("onGetUserInformation ");
    storeSocialPlayer(profile);
    // On to the menu as soon as the profile is stored: on the next frame, never inside the
    // plug-in's callback; a second profile in the same frame must not open it twice.
    if (!isScheduled(&homeScene::replaceScene)) scheduleOnce(&homeScene::replaceScene, 0);
}

void homeScene::storeSocialPlayer(const services::SocialProfile& profile) {
    std::string pictureUrl = pictureUrlFor(profile.userId);
    versionName = JavaCalls::getCurrentVersionName();  // asks twice: once to test, once to take it

    StorageWrapper store;
    store.setshareInstance();
    // Must run before the writes below, so that the values from the profile are the last ones
    // written and stay in force.
    PlayerSettings::initialise(store, PlayerSettings::FirstRunPath::SocialLogin, versionName, "",
                               engine::Clock::localTime());
    store.set(SettingsKeys::maximamPlayer, 2);
    store.set(SettingsKeys::isFacebookLogin, true);
    store.set(SettingsKeys::playername, profile.firstName.c_str());
    store.set(SettingsKeys::playerimage, pictureUrl.c_str());
    // The id is stored as it came; only the picture address holds the escaped form.
    store.set(SettingsKeys::playerfacebookid, profile.userId.c_str());
    store.set(SettingsKeys::addvirtualplayer, false);
}

void homeScene::replaceScene(float) {
    // schedule() repeats at its interval, so the first call has to cancel the rest; otherwise the
    // menu would be created again after another delay.
    unschedule(&homeScene::replaceScene);
    if (getChildByTag(kTagLoadingOverlay)) {
        loadingOverlay->setVisible(false);
        if (indicator) indicator->stopAnimating();
    }
    engine::Director::getInstance()->replaceScene(menuScene::createScene());
}
