// Players leaving the room: the server's notice (with the room as it is afterwards) rebuilds the
// seats, clears the panels of seats that are gone, tells the others, gives a walk-over when the
// game had two players, and treats a notice naming us as removal for skipped turns.
#include <exception>

#include "kit/Utilities.h"
#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/TestEvents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "roomclient/Client.h"
#include "match/MatchEvents.h"
#include "match/gameScene.h"

namespace {

constexpr int kRemovedTag = 166;
constexpr const char* kRemovedMessage = "Sorry! You have skipped two or \n more turn.You are disconnected.";
constexpr float kStartAfterDepartureSeconds = 5;
constexpr float kSystemPlayerCheckAloneSeconds = 15;

}  // namespace

bool gameScene::clearSeatPanel(int index) {
    gridlark::match::SeatPanel* panel = seatPanel(index);
    if (!panel) return false;
    panel->showEmpty();
    return true;
}

void gameScene::removeSubscribedPlayerFromBoard(int index, const GridlarkGame::liveroom_struct& lr) {
    if (!clearSeatPanel(index)) return;
    const bool secondSeatIsOurs = lr.players.size() >= 2 && lr.players[1].playerId == currentPlayer.accountId;
    if (!room.isActive && secondSeatIsOurs)
        runAction(engine::Sequence::create({engine::DelayTime::create(kStartAfterDepartureSeconds),
                                            engine::CallFunc::create([this] { startGameOnServer(); })}));
}

// The server has removed this player (it lets two turns run out): the notice screen follows.
void gameScene::onRemovedFromRoom() {
    storeDisconnectNotice(kRemovedTag, kRemovedMessage);
    showAdsOnDisconnect = true;
    if (systemPlayerAdded) manuallySignOutVirtualPlayer();
    setSignOut(true);
    if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance()) client->disconnect();
}

void gameScene::onSignOutFromRoomDone(GridlarkGame::liveroom_struct lr, std::string leftPlayerId,
                                      std::string leftPlayerName, int activeCount) {
    try {
        engine::log("left user name :%s", leftPlayerName.c_str());
        engine::log("room size : %lu", static_cast<unsigned long>(lr.players.size()));
        int leftIndex = -1;
        for (size_t i = 0; i < players.size(); ++i)
            if (players[i].playerId == leftPlayerId) leftIndex = static_cast<int>(i);
        engine::emitTestEvent(gridlark::events::kPlayerLeft, {{"name", leftPlayerName}, {"seat", leftIndex}});
        unschedule(&gameScene::checkLastMoveDataTime);
        if (leftPlayerId == currentPlayer.accountId) {
            onRemovedFromRoom();
            return;
        }
        // The notice carries the room after the departure: a departure can end the game, and a
        // room left not playing is started again from here (removeSubscribedPlayerFromBoard).
        room.isActive = lr.room.isActive;
        setTurnTimerPercent(0);
        removeChildByTag(kTagYouLabel);
        if (yourTurnLabel) yourTurnLabel->setVisible(false);
        hideToast();
        seatPlayersOfLiveRoom(lr);
        for (size_t i = players.size(); i < seatPanels.size(); ++i) removeSubscribedPlayerFromBoard(static_cast<int>(i), lr);
        // The name as the seats showed it: every guest is "Guest" until its tag is added.
        const std::string message =
            fitText(guestDisplayName(leftPlayerName, leftPlayerId), kMaxShownNameLength) + " has left the game.";
        if (players.size() == 1) {
            onLeftAlone(message);
        } else if (players.size() >= 2) {
            judgeDeparture(message, leftIndex, activeCount);
            // The seat the notice names, when it is one; otherwise the turn stays if it still can.
            if (isSeat(lr.turnIndex)) matchState.setMover(lr.turnIndex);
            else if (!isSeat(turnIndex)) matchState.setMover(0);
            movetonextturnwithindex(turnIndex);
        }
        activePlayerCount = activeCount;
        engine::log(" outer room active player count \n\n :%d", activePlayerCount);
    } catch (const std::exception& e) {
        engine::log("Exception occur in sign out %s", e.what());
    }
}

void gameScene::onLeftAlone(const std::string& message) {
    unschedule(&gameScene::runProgress);
    unschedule(&gameScene::countDownClock);
    renderAlertLayout("Gridlark", message, false, kAlertPlayerLeft);
    unschedule(&gameScene::checkLastMoveDataTime);
    winnerIndex = mySeatIndex;  // the walk-over is ours: the coin flies to our own panel
    loadwinnerPlayerView(0, false);
    schedule(&gameScene::manuallyAddVirtualPlayer, kSystemPlayerCheckAloneSeconds);
    if (isSearchScreenUp()) putToastNoPlayerFound();
}

void gameScene::judgeDeparture(const std::string& message, int leftIndex, int activeCount) {
    if (toastLayer) {
        if (toastLabel) toastLabel->setString(message);
        toastLayer->setVisible(true);
        schedule(&gameScene::visibleOfToastlayout, 2.0f);
    }
    if (leftIndex >= 0 && leftIndex < activePlayerCount && leftIndex <= activeCount - 1) {
        engine::log("LEFT PLAYER IS ACTIVE PLAYER\n\n\n\n activeplauercount : %d", activeCount);
        engine::log("LEFT PLAYER IS ACTIVE PLAYER\n\n\n\n activeplauercount old : %d", activePlayerCount);
        if (activePlayerCount == 2) {
            engine::log("need to start");
            unschedule(&gameScene::checkLastMoveDataTime);
            winnerIndex = mySeatIndex;
            loadwinnerPlayerView(0, true);
        }
    } else if (leftIndex > activePlayerCount - 1) {
        engine::log("LEFT PLAYER IS INNNACTIVE PLAYER\n\n\n\n\n");
    }
}
