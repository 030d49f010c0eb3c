// Creating the match scene: the table choice from the settings, the seat records, the scene's
// furniture and board, and the branch into a local match (count-down in 2 s) or an online one
// (search screen, then the board and the connection a second later).
#include <algorithm>
#include <utility>

#include "kit/ActivityIndicator.h"
#include "kit/Utilities.h"
#include "engine/Action.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/TestEvents.h"
#include "engine/Sprite.h"
#include "match/MatchEvents.h"
#include "match/ComputerTableCoach.h"
#include "match/gameScene.h"

namespace {

// Builds the match layer and takes it to the point where a game can begin. init calls initRowCols
// at once for a computer table; for an online one it shows a search screen and calls it a second
// later. initRowCols makes the player records, reads the table choice, draws the furniture and
// then either seats both players or connects to the room server, so panels and records exist
// before that branch. The menu factory lives in one static, returned by reference so that its
// setter and goToMenu share it.
std::function<engine::Scene*()>& menuSceneFactory() {
    static std::function<engine::Scene*()> factory;
    return factory;
}

// The opponent search gives up after this long without anybody found.
constexpr float kPlayerSearchSeconds = 45;
// Seconds between two connection checks while an online table is being set up.
constexpr float kConnectivityInterval = 12;

}  // namespace

// A layer that fails to initialise still leaves a valid, empty scene for the caller.
engine::Scene* gameScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (gameScene* layer = create()) scene->addChild(layer);
    return scene;
}

// The new object starts with one reference: success hands it to the autorelease pool, failure
// releases it at once, so the caller never gets a half-built layer.
gameScene* gameScene::create() {
    auto* scene = new gameScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    scene->release();
    return nullptr;
}

gameScene::gameScene() = default;

gameScene::~gameScene() {
    leaveExpertSeat();  // the worker must be gone before the job and the board it reads
    if (utilities) utilities->release();
    if (searchScreen) searchScreen->release();
}

// Runs from init and again from initRowCols, so the previous object is released first. The retain
// keeps the new one alive beyond this frame and is balanced here or in the destructor.
void gameScene::renewUtilities() {
    if (utilities) utilities->release();
    utilities = Utilities::create();
    if (utilities) utilities->retain();
}

// Any number without a case of its own, 0 included, costs 1000.
int gameScene::entryFeeForTable(int table) {
    switch (table) {
        case 1: return 2000;
        case 2: return 500;
        case 3: return 10000;
        default: return 1000;
    }
}

bool gameScene::init() {
    if (!engine::Layer::init()) return false;
    renewUtilities();
    storage.setshareInstance();
    engine::Director* director = engine::Director::getInstance();
    visibleSize = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();

    services::Adverts* adverts = services::Adverts::getInstance();
    adverts->cache("home");
    adverts->cache("gameover");
    adverts->setListener(this);

    hasVirtualPlayer = storage.get(SettingsKeys::HasVirtualPlayer);
    if (hasVirtualPlayer) {
        initRowCols();
    } else {
        schedule(&gameScene::checkInternetConnection, kConnectivityInterval);
        engine::emitTestEvent(gridlark::events::kSearchStarted, {{"seats", storage.get(SettingsKeys::maximamPlayer)}});
        if (storage.get(SettingsKeys::maximamPlayer) == 2) {
            renderSearchingtwoPlayer(visibleSize, visibleOrigin);
        } else {
            renderSearchForOnlinePalyer(visibleSize, visibleOrigin);
        }
        runAction(engine::Sequence::create({engine::DelayTime::create(1.0f),
                                            engine::CallFunc::create([this] { initRowCols(); })}));
    }

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        onKeyReleased(code, event);
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    engine::Device::setKeepScreenOn(true);
    runAction(engine::Sequence::create({engine::DelayTime::create(kPlayerSearchSeconds),
                                        engine::CallFunc::create([this] { checkPlayerFound(); })}));
    return true;
}

void gameScene::populateCurrentPlayer() {
    currentPlayer.accountId = storage.get(SettingsKeys::accountid);
    currentPlayer.chips = storage.get(SettingsKeys::availablechips);
    currentPlayer.gamesPlayed = storage.get(SettingsKeys::playedgame);
    currentPlayer.gamesWon = storage.get(SettingsKeys::playergamewin);
    currentPlayer.name = storage.get(SettingsKeys::playername);
    currentPlayer.image = storage.get(SettingsKeys::playerimage);
    currentPlayer.userName = storage.get(SettingsKeys::playername);
    // "0" means no social account, just as an empty id does in defaultPictureForSeat, so a guest
    // can be given a picture by seat.
    currentPlayer.facebookId =
        storage.get(SettingsKeys::isFacebookLogin) ? storage.get(SettingsKeys::playerfacebookid) : "0";
    currentPlayer.lineColor = "#ffff";
    currentPlayer.isVirtual = 0;
    currentPlayer.deviceToken = storage.get(SettingsKeys::deviceToken);
    currentPlayer.versionNumber = storage.get(SettingsKeys::versionNumber);
}

void gameScene::initRowCols() {
    remotePicturesOnBoxes = true;
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    clientSetupPending = true;
    gameRunning = false;

    // Also drawn for an online table; seatLocalMatch is what puts the record in a seat.
    makeComputerOpponent();
    readTableChoice();
    // Must come before the render calls, which are handed this pointer.
    renewUtilities();
    populateCurrentPlayer();
    addBackground();

    rendertopBoard(visibleSize, visibleOrigin, utilities);
    renderMiddleBoard(visibleSize, visibleOrigin, utilities);
    renderLeftPlayersLayout(visibleSize, visibleOrigin, utilities);
    renderRightPlayersLayout(visibleSize, visibleOrigin, utilities);
    renderchatLayout(visibleSize, visibleOrigin, utilities);

    if (hasVirtualPlayer) {
        seatLocalMatch();
    } else {
        beginOnlineMatch();
    }
}

void gameScene::makeComputerOpponent() {
    virtualPlayer.userName = generatePlayerName();
    virtualPlayer.chips = 5600;
    virtualPlayer.facebookId = "0";
    virtualPlayer.name = virtualPlayer.userName;
    virtualPlayer.accountId = generatePlayerName();  // a second draw; it may equal the first
    virtualPlayer.image = generatePlayerImageName();
    // Never the picture the player's own seat shows: a board of two bears tells nobody who won.
    const std::string social = storage.get(SettingsKeys::isFacebookLogin) ? storage.get(SettingsKeys::playerfacebookid) : "0";
    // The picture the seat will really show, not the stored one: with computerSide 0, a guest
    // stored as "avtar.png" sits in seat 1 and shows "gamePlayer3.png", so that is the one to
    // avoid.
    const std::string mine = defaultPictureForSeat(storage.get(SettingsKeys::playerimage), social, 1 - computerSide);
    // The limit of 16 redraws ends the loop even if the same picture keeps coming up.
    for (int draw = 0; draw < 16 && virtualPlayer.image == mine; ++draw) virtualPlayer.image = generatePlayerImageName();
}

void gameScene::readTableChoice() {
    rows = storage.get(SettingsKeys::Rows);
    cols = storage.get(SettingsKeys::Cols);
    hasVirtualPlayer = storage.get(SettingsKeys::HasVirtualPlayer);
    goldenroom = storage.get(SettingsKeys::goldenroom);
    entryFee = entryFeeForTable(goldenroom);
    computerLevel = hasVirtualPlayer ? readComputerLevel(storage) : ComputerLevel::Easy;
    readFriendTableChoice();
}

void gameScene::addBackground() {
    engine::Sprite* background = engine::Sprite::create("background1.png");
    if (!background) return;
    background->setPosition(visibleOrigin + engine::Vec2(visibleSize.width / 2, visibleSize.height / 2));
    const engine::Size own = background->getContentSize();
    // The larger ratio covers the whole screen and lets the rest run over the edge: a 960x480
    // image on a 480x320 screen has ratios 0.5 and 0.67, so it becomes 640x320. The test keeps an
    // empty image from dividing by zero.
    if (own.width > 0 && own.height > 0)
        background->setScale(std::max(visibleSize.width / own.width, visibleSize.height / own.height));  // keeps its shape
    addChild(background, 1);
}

void gameScene::seatLocalMatch() {
    unschedule(&gameScene::checkInternetConnection);
    populateCurrentPlayer();
    players = {virtualPlayer, currentPlayer};  // seat 0 the computer, seat 1 the local player
    addNewSubscribedPlayerOnBoard(0);
    addNewSubscribedPlayerOnBoard(1);
    showComputerLevel();
    if (!coach) coach = std::make_unique<ComputerTableCoach>(*this);
    coach->addButtons();
    runAction(engine::Sequence::create({engine::DelayTime::create(2.0f),
                                        engine::CallFunc::create([this] { playCountDown(); })}));
}

void gameScene::beginOnlineMatch() {
    // A friend joining by code learns the table (and its fee) only from the server's answer.
    if (friendTable == FriendTable::Join || verifyPlayerScore()) connectToRoomServer(currentPlayer);
    LoadActivityIndicator();
    if (loadingLayer) loadingLayer->setVisible(true);
    if (activityIndicator) activityIndicator->startAnimating();
    renderToastLayout("Waiting for a new player.");
}

// The sign is tested before the cast, because -1 (the value of systemPlayerSeat after a sign-out)
// would turn into a huge unsigned number.
bool gameScene::isSeat(int index) const { return index >= 0 && static_cast<size_t>(index) < players.size(); }

bool gameScene::isLocalSeat(int index) const {
    if (!isSeat(index)) return false;
    // At the computer table the local player is always seat 1; account ids may both be empty
    // there (a guest without an account), so they cannot tell the seats apart.
    if (hasVirtualPlayer) return index == 1;
    const std::string& id = players[static_cast<size_t>(index)].playerId;
    // The seat's playerId is matched against our own accountId. Without the empty test, a seat
    // with no id would count as local for a guest with no account.
    return !id.empty() && id == currentPlayer.accountId;
}

void gameScene::setMenuSceneFactory(std::function<engine::Scene*()> factory) {
    menuSceneFactory() = std::move(factory);
}

// Without a factory, or when the factory returns null, the current scene simply stays.
void gameScene::goToMenu() {
    if (!menuSceneFactory()) {
        engine::log("gameScene: no menu scene to go to");
        return;
    }
    // The first pair of brackets fetches the stored factory, the second runs it.
    if (engine::Scene* menu = menuSceneFactory()()) engine::Director::getInstance()->replaceScene(menu);
}
