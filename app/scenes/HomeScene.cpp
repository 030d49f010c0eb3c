#include "app/scenes/HomeScene.h"

#include <exception>

#include "kit/StorageWrapper.h"
#include "kit/Utilities.h"
#include "app/scenes/MenuScene.h"
#include "app/scenes/SplashScene.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "roomclient/Client.h"
#include "services/Leaderboard.h"

using engine::Color3B;
using engine::Color4B;
using engine::Vec2;

namespace {
const Color4B kChipsTextColor(136, 77, 21, 255);

// The callback captures a plain pointer and does not keep the scene alive. That suits the buttons
// here, which are added to the same scene the pointer names.
Utilities::TouchCallback bind(homeScene* scene, void (homeScene::*handler)(engine::Ref*, homeScene::TouchType)) {
    return [scene, handler](engine::Ref* sender, homeScene::TouchType type) { (scene->*handler)(sender, type); };
}
}  // namespace

engine::Scene* homeScene::createScene() {
    auto* scene = engine::Scene::create();
    // If the layer cannot be made, the caller still gets a scene, only an empty one.
    if (auto* layer = homeScene::create()) scene->addChild(layer);
    return scene;
}

// Returns null when init() fails. The layer goes to the autorelease pool only after init() has
// succeeded, so the failure path may delete it directly without the pool releasing it a second
// time.
homeScene* homeScene::create() {
    auto* layer = new homeScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

homeScene::~homeScene() {
    // The plug-in keeps a plain pointer: never leave it one to a scene that is gone.
    if (socialListenerSet) services::Social::getInstance()->removeListener();
}

// Only a failure of the base layer makes this return false. The steps after it report nothing
// back, so a missing picture or a failed sign-in does not keep the player from the login buttons.
bool homeScene::init() {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    if (!engine::LayerColor::initWithColor(Color4B::GRAY, win.width, win.height)) return false;
    closeLeftoverConnection();
    renderLayout();
    listenForBackKey();
    LoadActivityIndicator();
    engine::Device::setKeepScreenOn(false);
    signInToLeaderboard();
    return true;
}

void homeScene::closeLeftoverConnection() {
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    if (client == nullptr) return;
    engine::log("Disconnect server in home");
    client->disconnect();
}

void homeScene::renderLayout() {
    Utilities* ui = Utilities::create();
    if (auto* background = engine::Sprite::create("background.png")) {
        coverVisibleArea(background);
        addChild(background, 1);
    }
    auto* director = engine::Director::getInstance();
    engine::Size visible = director->getVisibleSize();
    Vec2 centre = director->getVisibleOrigin() + Vec2(visible.width / 2, visible.height / 2);
    engine::Sprite* board = ui->addSprite("loginboard_img.png", centre, this, 1);
    // Without the board picture the layout falls back to the centre with a height of 0. For a
    // board 200 high at y 160, the ribbon sits at 260, "OR" at 150, the guest button at 195 and
    // the social button at 110.
    Vec2 at = board ? board->getPosition() : centre;
    float boardHeight = board ? board->getContentSize().height : 0;

    engine::Label* orLabel = ui->addtitleLabel("OR", ui->fontName, 15, Vec2(at.x, at.y - 10), Color4B::BLACK, this, 1);
    float orY = orLabel->getPositionY();
    if (auto* ribbon = ui->addSprite("login_yellow_bg.png", Vec2(at.x, at.y + boardHeight * 0.5f), this, 1))
        ribbon->setScale(1.3f);
    // The title shares the ribbon's position, so it needs z 2 to be drawn over the ribbon at z 1.
    ui->addtitleLabel("LOGIN", "fonts/Arial Bold.ttf", 20, Vec2(at.x, at.y + boardHeight * 0.5f), Color4B::WHITE, this, 2);

    auto* guest = ui->addButtonWithLabel("guest_login_bg.png", "", "Login with Guest", ui->fontName, 13,
                                         Vec2(at.x, orY + 45), Color3B::WHITE, Color3B::WHITE,
                                         bind(this, &homeScene::guestLoginClick), this, 1, kTagButtonLabel);
    guest->setName(kGuestButtonName);
    ui->addtitleLabel("Get 50000 chips", ui->fontName, 10, Vec2(at.x + 20, orY + 20), kChipsTextColor, this, 1);

    auto* social = ui->addButtonWithLabel("blue_btn_img.png", "", "Login with Facebook", ui->fontName, 13,
                                          Vec2(at.x, orY - 40), Color3B::WHITE, Color3B::WHITE,
                                          bind(this, &homeScene::facebookButtonClick), this, 1, kTagButtonLabel);
    social->setName(kSocialButtonName);
    // Neither button has an icon, so the title goes in the middle rather than after an empty one.
    for (engine::ui::Button* button : {guest, social}) {
        // This x is the label's left edge: a 120 wide label in a 300 wide button starts at 150 -
        // 60 = 90.
        if (engine::Node* label = button->getChildByTag(kTagButtonLabel))
            label->setPositionX(button->getContentSize().width / 2 - label->getContentSize().width / 2);
    }
    ui->addtitleLabel("Get 100000 chips", ui->fontName, 10, Vec2(at.x + 20, orY - 65), kChipsTextColor, this, 1);
}

void homeScene::listenForBackKey() {
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event*) {
        if (code == engine::EventKeyboard::KeyCode::KEY_BACK) onBackKey();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

// The process ends through the director, so the shell flushes the settings and closes the
// connection on the way out.
void homeScene::onBackKey() {
    engine::log("back key on the login scene: ending");
    engine::Director::getInstance()->end();
}

void homeScene::signInToLeaderboard() {
    // A standard exception from the service is logged and dropped here, so init() still finishes.
    // The isSignedIn() check only decides whether the line is logged; signin() is called either
    // way.
    try {
        services::Leaderboard* leaderboard = services::Leaderboard::getInstance();
        if (!leaderboard->isSignedIn()) engine::log("leaderboard: not signed in, signing in");
        leaderboard->signin();
    } catch (const std::exception& e) {
        engine::log("exception in leader board : %s", e.what());
    }
}
