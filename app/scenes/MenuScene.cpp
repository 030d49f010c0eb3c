// Creation of the menu, its per-visit settings and the small helpers every concern uses.
#include "app/scenes/MenuScene.h"

#include "kit/JavaCalls.h"
#include "kit/PlayerSettings.h"
#include "kit/SettingsHealth.h"
#include "kit/StorageWrapper.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/TestEvents.h"
#include "engine/ui/Utf8Text.h"
#include "match/MatchEvents.h"
#include "services/Adverts.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::Sequence;

engine::Scene* menuScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    menuScene* layer = menuScene::create();
    if (!layer) return scene;
    scene->addChild(layer);
    layer->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([layer] { layer->LoadActivityIndicator(); })));
    layer->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([layer] { layer->initialize_ads(); })));
    layer->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([layer] { layer->addfreeChips(); })));
    layer->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([layer] { layer->showSettingsNotice(); })));
    // Other scenes switch touch dispatch off while they wait; the menu always takes touches.
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    return scene;
}

// Two-step creation: a layer that initialises is handed to the autorelease pool, so a caller must
// add it to a parent or retain it. One that fails is deleted here and null is returned.
menuScene* menuScene::create() {
    auto* layer = new menuScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// The only failure exit comes before the store is allocated, so deleting a failed layer finds a
// null storage pointer.
bool menuScene::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 53, 107, 255),
                                           engine::Director::getInstance()->getWinSize().width,
                                           engine::Director::getInstance()->getWinSize().height))
        return false;
    // The store must exist before renderUI, since helpers such as getPlayerScore use the pointer
    // without a check.
    storage = new StorageWrapper();
    storage->setshareInstance();
    renderUI();
    engine::emitTestEvent(gridlark::events::kMenuShown);

    auto* keys = engine::EventListenerKeyboard::create();
    // The back key acts on release, and other keys are ignored.
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event*) {
        if (code == engine::EventKeyboard::KeyCode::KEY_BACK) onBackKey();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    services::Adverts::getInstance()->hide("home");
    engine::Device::setKeepScreenOn(false);
    return true;
}

// Listeners are detached while the object is still whole, and the store goes last. The alive flag
// is shared, so a late callback holding a copy can still read it after the menu is gone.
menuScene::~menuScene() {
    *alive = false;
    detachListeners();
    delete storage;
}

// Said once per start: the settings could not be written or read (the first menu shows it).
void menuScene::showSettingsNotice() {
    const std::string notice = SettingsHealth::takePendingNotice();
    if (!notice.empty()) renderAlertView(notice, true, false);
}

int menuScene::getPlayerScore() { return storage->get(SettingsKeys::availablechips); }

// Lengths count characters, not bytes, so an accented letter is never cut in half. "Maria" (5) is
// kept whole, while "Robert" (6) becomes "Rober..".
std::string menuScene::getPlayerName() {
    std::string name = storage->get(SettingsKeys::playername);
    if (name.empty()) return "Guest";
    if (engine::ui::utf8Length(name) < 6) return name;
    return engine::ui::utf8Prefix(name, 5) + "..";
}

void menuScene::playSound() {
    if (storage->get(SettingsKeys::sound)) engine::AudioEngine::getInstance()->playEffect("button-sound.wav");
}

// The token and version are fetched first because PlayerSettings::initialise takes both. The three
// writes after it are unconditional, so each call puts the table back to two players without a
// virtual one.
void menuScene::intializePlayerSettings() {
    deviceToken = JavaCalls::getDeviceToken();
    if (!deviceToken.empty()) engine::log(" callStaticStringMethoddevice token...%s", deviceToken.c_str());
    versionName = JavaCalls::getCurrentVersionName();
    if (!versionName.empty()) engine::log(" callStaticStringMethod version Number...%s", versionName.c_str());

    PlayerSettings::initialise(*storage, PlayerSettings::FirstRunPath::Menu, versionName, deviceToken,
                               engine::Clock::localTime());
    storage->set(SettingsKeys::deviceToken, deviceToken.c_str());
    storage->set(SettingsKeys::addvirtualplayer, false);
    storage->set(SettingsKeys::maximamPlayer, 2);
}

// Requests the video early so that it may be ready by the time free_chip_Click asks. The name must
// match kRewarded in MenuRewards.cpp.
void menuScene::initialize_ads() { services::Adverts::getInstance()->cache("rewarded"); }

engine::Scene* menuScene::sceneOrNull() const { return getScene(); }

// The flags limit this to listeners the menu registered itself, so it does not clear one that
// another scene set. They are reset afterwards, which makes a second call harmless: Exit calls
// this, and the destructor calls it again.
void menuScene::detachListeners() {
    if (advertListenerSet) services::Adverts::getInstance()->removeListener();
    if (leaderboardListenerSet) services::Leaderboard::getInstance()->removeListener();
    if (shareListenerSet) services::Share::getInstance()->setListener(nullptr);
    advertListenerSet = false;
    leaderboardListenerSet = false;
    shareListenerSet = false;
}
