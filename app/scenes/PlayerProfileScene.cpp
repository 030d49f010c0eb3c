// Creation of the profile, its settings accessors and its handlers.
#include "app/scenes/PlayerProfileScene.h"

#include <algorithm>
#include <cmath>

#include "kit/StorageWrapper.h"
#include "kit/Utilities.h"
#include "app/scenes/MenuScene.h"
#include "app/scenes/SplashScene.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "services/Adverts.h"

// The scene is returned even if the layer could not be created; it is then empty.
engine::Scene* playerProfileScene::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = playerProfileScene::create()) scene->addChild(layer);
    return scene;
}

// Construction has two steps, as init can fail. On success the layer is autoreleased and the
// caller must add it to a parent to keep it; on failure it is deleted here and the result is null.
playerProfileScene* playerProfileScene::create() {
    auto* layer = new playerProfileScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// If init failed before the store was made, storage is still null and the delete does nothing.
playerProfileScene::~playerProfileScene() { delete storage; }

std::string playerProfileScene::avatarFile(int number) { return "gamePlayer" + std::to_string(number) + ".png"; }

// The order matters: the store comes first because the render methods read from it, and fillIn
// comes last because it writes to labels they create.
bool playerProfileScene::init() {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    if (!engine::LayerColor::initWithColor(engine::Color4B::GRAY, win.width, win.height)) return false;
    storage = new StorageWrapper();
    storage->setshareInstance();

    if (auto* background = engine::Sprite::create("background.png")) {
        coverVisibleArea(background);
        addChild(background, 1);
    }
    renderBottomBar();
    renderLeftPanel();
    renderTopBar();
    renderRightPanel();
    fillIn();

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event*) {
        if (code == engine::EventKeyboard::KeyCode::KEY_BACK) goBack();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    engine::Device::setKeepScreenOn(false);
    services::Adverts::getInstance()->hide("home");
    services::Adverts::getInstance()->cache("gameover");
    return true;
}

// ------------------------------------------------------------------ the store

std::string playerProfileScene::getPlayerName() {
    // A missing name is replaced by "Guest" and written back, so this getter can change the store
    // and callers never receive an empty name.
    std::string name = storage->get(SettingsKeys::playername);
    if (!name.empty()) return name;
    setPlayerName("Guest");
    return "Guest";
}

void playerProfileScene::setPlayerName(const std::string& name) { storage->set(SettingsKeys::playername, name.c_str()); }
std::string playerProfileScene::getPlayerImageName() { return storage->get(SettingsKeys::playerimage); }
void playerProfileScene::setPlayerImageName(const std::string& name) {
    storage->set(SettingsKeys::playerimage, name.c_str());
}
int playerProfileScene::getNumberOfWingames() { return storage->get(SettingsKeys::playergamewin); }
int playerProfileScene::getNumberOfPlayedgames() { return storage->get(SettingsKeys::playedgame); }
int playerProfileScene::getAvailableChips() { return storage->get(SettingsKeys::availablechips); }

void playerProfileScene::playSound() {
    if (storage->get(SettingsKeys::sound)) engine::AudioEngine::getInstance()->playEffect("button-sound.wav");
}

// ------------------------------------------------------------------ handlers

void playerProfileScene::keyboardWillShow(engine::ui::IMEKeyboardNotificationInfo& info) {
    if (!nameField || !isRunning()) return;
    constexpr float kGap = 8;
    // Subtracting the layer's own offset gives the field's position at rest, even if the screen is
    // already raised. With the field at 51 and the keyboard's top at 200 the lift is 200 + 8 - 51
    // = 157; a second notice at that height finds 208 - 157 = 51 and gives the same lift.
    const float fieldBottom = nameField->getWorldBoundingBox().getMinY() - getPositionY();  // where it rests
    const float lift = std::max(0.0f, info.end.getMaxY() + kGap - fieldBottom);
    // A move still under way is dropped, so that two moves never pull the layer to different
    // heights.
    stopAllActions();
    runAction(engine::MoveTo::create(info.duration, engine::Vec2(0, lift)));
}

void playerProfileScene::keyboardWillHide(engine::ui::IMEKeyboardNotificationInfo& info) {
    stopAllActions();
    runAction(engine::MoveTo::create(info.duration, engine::Vec2(0, 0)));
}

void playerProfileScene::userNameEdit(engine::Ref*, engine::ui::TextField::EventType type) {
    using Event = engine::ui::TextField::EventType;
    // While typing, just the size of the letters follows the text; the name is stored when the
    // field loses the keyboard.
    if (type == Event::INSERT_TEXT || type == Event::DELETE_BACKWARD) {
        fitNameToPanel();
        return;
    }
    if (type != Event::DETACH_WITH_IME) return;
    std::string name = trim(nameField->getString());
    // A name of nothing but blanks is not stored: the field is emptied, while the title and the
    // store keep the previous name.
    if (name.empty()) {
        nameField->setString("");
    } else {
        nameField->setString(name);
        nameTitle->setTitleText(name);
        setPlayerName(name);
    }
    fitNameToPanel();
}

// Ten wide letters at the title size are wider than the left column: the name shrinks rather
// than run under the avatars.
void playerProfileScene::fitNameToPanel() {
    if (!nameField || !leftPanel) return;
    // The field is positioned by its centre, so half its width leads back to the left edge where
    // the letters begin.
    float left = nameField->getPositionX() - nameField->getContentSize().width / 2;
    float room = leftPanel->getContentSize().width - left - 4;
    // The probe measures at the full size, not at the field's current one, so a name that shrank
    // grows back when letters are deleted.
    auto* probe = engine::Label::createWithTTF(nameField->getShownText(), nameField->getFontName(), kNameFontSize);
    float width = probe ? probe->getContentSize().width : 0;
    // A name 140 wide with room for 110 gets floor(18 * 110 / 140) = 14. Rounding down keeps it
    // from ending up a little too wide.
    float size = (width > room && room > 0) ? std::floor(kNameFontSize * room / width) : kNameFontSize;
    if (size != nameField->getFontSize()) nameField->setFontSize(size);
}

void playerProfileScene::avtarchoosebyUserButtonClicked(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    playSound();
    auto* pressed = dynamic_cast<engine::Node*>(sender);
    if (!pressed || !leftPanel || !leftPanel->getChildByTag(kTagAvatarButton)) return;
    // The list gave each button its file name as node name, so no lookup from button to avatar is
    // needed.
    std::string file = pressed->getName();
    placeAvatarButton(file);
    setPlayerImageName(file);
}

void playerProfileScene::backButtonclicked(engine::Ref*, TouchType type) {
    if (type == TouchType::ENDED) goBack();
}

// Shared by the back button and the device's back key.
void playerProfileScene::goBack() {
    services::Adverts::getInstance()->show("gameover");
    // Events stop before the scene is replaced, so a second press of Back cannot start another
    // replacement.
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(false);  // the menu takes touches again
    playSound();
    engine::Director::getInstance()->replaceScene(menuScene::createScene());
}
