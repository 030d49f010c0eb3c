// A session lost during an online match. The server keeps the seat for the recovery allowance,
// so the scene logs in again (a few times, further apart each time) while the board shows
// "Reconnecting..." and takes no lines: a line drawn now would never reach the server. Once the
// login is back, the live room rebuilds lines, boxes, scores, seats and the seat on move, since
// every notice sent while the device was away is lost. When the seat cannot be had back, the
// player is told that the connection was lost.
#include <algorithm>
#include <cmath>

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/TestEvents.h"
#include "engine/ui/Layout.h"
#include "roomclient/Client.h"
#include "match/MatchEvents.h"
#include "match/gameScene.h"

namespace {

constexpr int kMaxRecoveryAttempts = 3;
constexpr float kFirstRecoveryDelaySeconds = 2;
constexpr float kResyncAnswerSeconds = 10;  // the live room after a login again
constexpr int kReconnectingZ = 9;  // over the board, under alerts
constexpr int kConnectionLostTag = 168;
constexpr const char* kConnectionLost = "The connection to the server \n was lost.";

double nowSeconds() { return engine::Clock::nowMillis() / 1000.0; }

}  // namespace

// Two quick tries for the everyday cut (a lift, a hand-over), then one late try for a longer
// tunnel, still well inside the server's allowance of 60 s: tries at 2, 6 and 38 s.
float gameScene::recoveryDelay(int attempt) {
    constexpr float kDelays[] = {kFirstRecoveryDelaySeconds, 2 * kFirstRecoveryDelaySeconds, 16 * kFirstRecoveryDelaySeconds};
    return kDelays[std::clamp(attempt, 0, 2)];
}

bool gameScene::recoveryAllowanceLeft() const {
    return nowSeconds() - connectionLostAt < GridlarkGame::Client::currentSession().RECOVERY_ALLOWANCE_TIME;
}

void gameScene::onSessionLost() {
    if (!reconnecting) {
        engine::log("session lost; reconnecting");
        reconnecting = true;
        resyncPending = false;
        connectionLostAt = nowSeconds();
        recoveryAttempts = 0;
        // The server's clock runs on; ours restarts from the room once it is back.
        unschedule(&gameScene::runProgress);
        unschedule(&gameScene::checkLastMoveDataTime);
        showReconnecting(true);
        engine::emitTestEvent(gridlark::events::kReconnecting);
    }
    if (recoveryAttempts >= kMaxRecoveryAttempts || !recoveryAllowanceLeft()) {
        giveUpLostSession();
        return;
    }
    scheduleOnce(&gameScene::recoverLostSession, recoveryDelay(recoveryAttempts));
}

void gameScene::recoverLostSession(float /*dt*/) {
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    if (!client) return;
    if (recoveryAttempts >= kMaxRecoveryAttempts || !recoveryAllowanceLeft()) {
        engine::log("session not recovered after %d attempts; leaving the match", recoveryAttempts);
        giveUpLostSession();
        return;
    }
    ++recoveryAttempts;
    // The wallet as it stands (a fee paid since the last login answer included).
    client->setWallet(storage.get(SettingsKeys::availablechips));
    client->recoverConnection();
}

void gameScene::onSessionRecovered() {
    recoveryAttempts = 0;
    if (!reconnecting) return;
    unschedule(&gameScene::recoverLostSession);
    resyncPending = true;
    scheduleOnce(&gameScene::resyncOverdue, kResyncAnswerSeconds);
    if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance()) client->getLiveRoomInfo(room.roomId);
}

// Logged in again but the room never answered: the board cannot be trusted, and waiting longer
// leaves the player in front of a covered board.
void gameScene::resyncOverdue(float /*dt*/) {
    if (!reconnecting || !resyncPending) return;
    engine::log("resync: no live room within %.0f s", static_cast<double>(kResyncAnswerSeconds));
    giveUpLostSession();
}

void gameScene::resyncWithLiveRoom(const GridlarkGame::liveroom_struct& lr) {
    resyncPending = false;
    unschedule(&gameScene::resyncOverdue);
    bool seated = false;
    for (const GridlarkGame::player_struct& p : lr.players) seated = seated || p.playerId == currentPlayer.accountId;
    if (!seated) {
        // The login came back but the room no longer holds us (the allowance ran out, or the
        // server removed us for the turns that ran out meanwhile).
        engine::log("resync: the room no longer holds our seat");
        giveUpLostSession();
        return;
    }
    const bool wasPlaying = gameRunning && entryFeeHeld;
    const std::vector<Player_C> before = players;
    rebuildBoard();  // every line and box of the view is undrawn, then the room's are drawn
    seatPlayersOfLiveRoom(lr);
    for (size_t i = players.size(); i < seatPanels.size(); ++i) clearSeatPanel(static_cast<int>(i));
    loadGameFromServer(lr);
    onlineSession.takeAsReported(boardState);  // the board is now the server's record
    room.isActive = lr.room.isActive;
    reconnecting = false;
    movePending = false;
    showReconnecting(false);
    announceDeparturesWhileAway(before);
    // Our game ended while we were away: settle it here when the room shows how it ended.
    if (!(wasPlaying && !room.isActive && settleGameEndedWhileAway(lr, before))) resumeAfterResync(lr);
    const int lines = drawnLineCount();
    engine::log("resynced with room %s: %d lines, seat %d on move", room.roomId.c_str(), lines, turnIndex);
    engine::emitTestEvent(gridlark::events::kResynced,
                          {{"seat", turnIndex}, {"lines", lines}, {"clock", static_cast<int>(turnClock.left())}});
}

void gameScene::resumeAfterResync(const GridlarkGame::liveroom_struct& lr) {
    const int seatOnMove = lr.turnIndex;
    const int turnMsLeft = lr.turnMsLeft;
    if (room.isActive && !gameRunning) {
        // The room started while we were away (on the search screen, or between two games).
        const int playing = lr.activePlayerCount > 0 ? lr.activePlayerCount : static_cast<int>(players.size());
        if (mySeatIndex >= playing) {
            // Seated after that start: this game goes on without us, as for any late arrival.
            if (toastLabel) toastLabel->setString("Wait until new Game starts.");
            if (toastLayer && !isAlertShowing()) toastLayer->setVisible(true);
            return;
        }
        joinGameStartedWhileAway(playing);
    }
    if (room.isActive) {
        gameRunning = true;
        turnClock.setPaused(false);
        matchState.setMover(isSeat(seatOnMove) ? seatOnMove : 0);
        movetonextturnwithindex(turnIndex);
        // The server's clock ran on while we were away. Whole ticks only: the clock acts on
        // exact values (the empty move at -1). A system player hosted here keeps its full turn,
        // since it moves at a fixed tick.
        const bool hostedSystemPlayer = hostsSystemPlayerAt(turnIndex);
        if (turnMsLeft >= 0 && !hostedSystemPlayer) {
            turnClock.limitTo(std::floor(static_cast<float>(turnMsLeft) / 100.0f));
            setTurnTimerPercent(turnClock.left());
        }
        return;
    }
    // The game ended while we were away: wait for the next start like any seat does.
    gameRunning = false;
    if (room.minUsers > 0 && players.size() >= static_cast<size_t>(room.minUsers)) {
        startCountdown = 5;
        schedule(&gameScene::ticktock, 1.0f);
    }
}

// We are one of the players of a game that started while we were away: the start happens here
// as it did on the others' screens, without the count-down (the game is running), the fee
// included, so our wallet pays into the pot the server counts us in.
void gameScene::joinGameStartedWhileAway(int playing) {
    if (isSearchScreenUp()) {
        removeSearchScreen();
        services::Adverts::getInstance()->show("home");
    }
    if (loadingLayer) loadingLayer->setVisible(false);
    unschedule(&gameScene::ticktock);
    unschedule(&gameScene::countDownClock);
    removeResultBanner();
    hideToast();
    activePlayerCount = playing;
    gameStartTime = lastMoveTime = nowSeconds();
    engine::log("resync: the room started while we were away; joining its game");
    startGame();
}

int gameScene::drawnLineCount() const {
    int lines = 0;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < cols; ++c) lines += hedge[static_cast<size_t>(r)][static_cast<size_t>(c)] > 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c <= cols; ++c) lines += vedge[static_cast<size_t>(r)][static_cast<size_t>(c)] > 0;
    return lines;
}

void gameScene::giveUpLostSession() {
    engine::log("connection lost: the notice follows");
    engine::emitTestEvent(gridlark::events::kConnectionLost);
    unschedule(&gameScene::recoverLostSession);
    unschedule(&gameScene::resyncOverdue);
    reconnecting = false;
    resyncPending = false;
    storeDisconnectNotice(kConnectionLostTag, kConnectionLost);
    showAdsOnDisconnect = true;  // the disconnection leads to the notice, not to a silent menu
    setSignOut(true);
    if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance()) client->disconnect();
}

void gameScene::showReconnecting(bool shown) {
    engine::Node* existing = getChildByTag(kTagReconnecting);
    if (!shown) {
        if (existing) removeChild(existing);
        return;
    }
    if (existing) return;
    auto* cover = engine::ui::Layout::create();
    engine::Rect area(visibleOrigin.x, visibleOrigin.y, visibleSize.width, visibleSize.height);
    if (boardLayout) area = boardLayout->getWorldBoundingBox();
    cover->setContentSize(area.size);
    cover->setPosition(area.origin);
    cover->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    cover->setBackGroundColor(engine::Color3B(0, 53, 107));
    cover->setBackGroundColorOpacity(170);
    cover->setTouchEnabled(true);  // a tap on the board ends here
    cover->setSwallowTouches(true);
    cover->setTag(kTagReconnecting);
    engine::Label* text = engine::Label::createWithTTF("Reconnecting...", "fonts/Arial Bold.ttf", 18);
    text->setTextColor(engine::Color4B::WHITE);
    text->setPosition(engine::Vec2(area.size.width / 2, area.size.height / 2));
    cover->addChild(text);
    addChild(cover, kReconnectingZ);
}

void gameScene::listenForForeground() {
    if (foregroundListened) return;
    foregroundListened = true;
    auto* listener = engine::EventListenerCustom::create(kForegroundEvent, [this](engine::EventCustom* event) {
        if (auto* away = static_cast<const double*>(event->getUserData())) onForegroundWithSeat(*away);
    });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// Back from the background with the seat kept: nothing was read while away, so the room is asked
// for again. A connection the server closed meanwhile is reported by the client's pump and
// recovered as any loss is. Past the allowance the server has let the seat go: the app signs out,
// and the player is told why.
void gameScene::onForegroundWithSeat(double secondsAway) {
    if (hasVirtualPlayer) return;
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    if (!client) return;
    if (secondsAway >= client->getSession().RECOVERY_ALLOWANCE_TIME) {
        engine::log("back after %.0f s: the seat is gone", secondsAway);
        if (client->getConnectionState() == GridlarkGame::STATE_CONNECTED) {
            storeDisconnectNotice(kConnectionLostTag, kConnectionLost);
            showAdsOnDisconnect = true;  // the app's sign-out disconnects next
        } else {
            giveUpLostSession();
        }
        return;
    }
    if (reconnecting || client->getConnectionState() != GridlarkGame::STATE_CONNECTED) return;
    resyncPending = true;
    client->getLiveRoomInfo(room.roomId);
}
