#include "app/AppDelegate.h"

#include "app/scenes/MenuScene.h"
#include "app/scenes/ShowAdsScene.h"
#include "match/OpenTable.h"
#include "match/gameScene.h"

#include <algorithm>
#include <cstdlib>

#include "kit/LocalNotification.h"
#include "kit/SettingsHealth.h"
#include "kit/StorageWrapper.h"
#include "app/scenes/SplashScene.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "roomclient/Client.h"
#include "services/Adverts.h"
#include "services/Leaderboard.h"
#include "services/Share.h"
#include "services/Social.h"

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

AppDelegate::~AppDelegate() {
    roomClientPump_.reset();
    GridlarkGame::Client::terminate();
}

bool AppDelegate::applicationDidFinishLaunching() {
    roomClientPump_ = std::make_unique<engine::FramePump>(&GridlarkGame::Client::pump);
    checkSettings();
    initialiseServices();
    setUpView();
    scheduleReminderOnce();
    gameScene::setMenuSceneFactory(&menuScene::createScene);  // however a match was opened, it leaves to the menu
    gameScene::setNoticeSceneFactory(&showAdsScene::createScene);  // removed or disconnected: the notice
    engine::Director::getInstance()->runWithScene(SplashScene::createScene());
    return true;
}

// A data folder that cannot be written or a damaged settings file is said once, in the first
// menu, not only in the log.
void AppDelegate::checkSettings() {
    StorageWrapper store;
    store.setshareInstance();
    const SettingsHealth::Findings found = SettingsHealth::checkAtLaunch(store, engine::Clock::localTime());
    SettingsHealth::setPendingNotice(SettingsHealth::noticeFor(found));
}

void AppDelegate::initialiseServices() {
    services::Social::getInstance()->init();
    services::Share::getInstance()->init();
    services::Adverts::getInstance()->init();
    services::Leaderboard::getInstance()->init();
}

float AppDelegate::contentScaleFactor() {
    return std::min(kMediumHeight / kDesignHeight, kMediumWidth / kDesignWidth);
}

// The director always owns its view here; the shell has sized its frame already. There are no
// display statistics to switch off, and the shell paces frames at 1/60 s.
void AppDelegate::setUpView() {
    auto* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    if (view->getViewName().empty()) view->setViewName("Gridlark");
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::FIXED_HEIGHT);
    director->setContentScaleFactor(contentScaleFactor());
}

void AppDelegate::scheduleReminderOnce() {
    StorageWrapper store;
    store.setshareInstance();
    if (store.get(SettingsKeys::setlocalnotification)) return;
    LocalNotification::show(kReminderText, 5, 1);
    store.set(SettingsKeys::setlocalnotification, true);
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    if (seatCanBeKept()) {
        // The server's turn clock still runs, so a player away for two turns is removed as
        // usual; nobody can stall a room this way.
        engine::log("app in background: the seat is kept for the recovery allowance");
        keptSeatSince_ = engine::Clock::nowMillis() / 1000.0;
        return;
    }
    signOutOfOpenRoom();
}

bool AppDelegate::seatCanBeKept() {
    StorageWrapper store;
    store.setshareInstance();
    if (store.get(SettingsKeys::singout)) return false;
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    if (client == nullptr) return false;
    const GridlarkGame::ClientSession& session = client->getSession();
    return session.RoomSessionID != 0 && session.RECOVERY_ALLOWANCE_TIME > 0 &&
           client->getConnectionState() != GridlarkGame::STATE_DISCONNECTING;
}

// Something is open only while the match scene has not signed out ("singout" false) and the
// client is logged in; otherwise there is nobody to sign out and nothing to close.
bool AppDelegate::signOutOfOpenRoom() {
    StorageWrapper store;
    store.setshareInstance();
    if (store.get(SettingsKeys::singout)) return false;
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    if (client == nullptr || client->getConnectionState() != GridlarkGame::STATE_CONNECTED) return false;

    engine::log("app in background: signing the player out of the room");
    std::string roomId = store.get(SettingsKeys::roomid);
    std::string playerName = store.get(SettingsKeys::playername);
    client->signOut(store.get(SettingsKeys::accountid), roomId, playerName);
    if (store.get(SettingsKeys::addvirtualplayer))
        client->signOut(store.get(SettingsKeys::virtualplayerId), roomId, playerName);
    store.set(SettingsKeys::singout, true);
    services::Adverts::getInstance()->removeListener();
    client->disconnect();
    return true;
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    if (keptSeatSince_ < 0) return;
    double away = engine::Clock::nowMillis() / 1000.0 - keptSeatSince_;
    keptSeatSince_ = -1;
    engine::log("app in foreground after %.1f s with the seat kept", away);
    // The match hears first, so it can tell the player what happened before any sign-out.
    director->getEventDispatcher()->dispatchCustomEvent(gameScene::kForegroundEvent, &away);
    if (away >= GridlarkGame::Client::currentSession().RECOVERY_ALLOWANCE_TIME) signOutOfOpenRoom();
}

void AppDelegate::openTable(const std::string& table, int seats) {
    if (table == "computer") gridlark::openComputerTable();
    else gridlark::openOnlineTable(std::atoi(table.c_str()), seats);
}

void AppDelegate::closeRoomConnection() {
    if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance()) client->disconnect();
}
