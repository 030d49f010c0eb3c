// The online room session: setting up the room client, connecting with the local player's
// record, the connection's results (with bounded retries and recovery), joining or creating a
// room, subscriptions and the start notice. The live room load is in RoomSessionLiveRoom.cpp.
#include "kit/ActivityIndicator.h"
#include "engine/Action.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/TestEvents.h"
#include "engine/ui/Button.h"
#include "roomclient/Client.h"
#include "kit/LookupKey.h"
#include "match/MatchEvents.h"
#include "match/gameScene.h"

namespace {

constexpr int kRecoveryAllowanceSeconds = 60;
constexpr int kMaxConnectRetries = 3;
constexpr float kStartRetrySeconds = 2;
constexpr const char* kConnectionFailed = "Connection to the server is failed.";
constexpr const char* kLoginRefused = "The server did not accept \n this player's login.";
constexpr int kStandardPort = 3000;
// The login score of a device that lost its wallet: the server answers with the score it holds.
constexpr int kWalletFromServer = -1;

}  // namespace

void gameScene::setUpRoomClient() {
    GridlarkGame::Client::initialize("");
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    if (!client) return;
    client->setRecoveryAllowance(kRecoveryAllowanceSeconds);
    onlineSession.attach(*client);
    listenForForeground();
}

// The address is a setting ("serverhost", "serverport"), so a desktop copy can be pointed at any
// server; without one the client keeps its default. With a look-up service ("lookupurl") the
// host comes from it, asked for this match's pool (fee x seats), so players who want the same
// table meet on one instance; every instance listens on the same port.
void gameScene::applyServerAddress() {
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    if (!client) return;
    client->setSecretKey(gridlark::loginSecret());  // "" when the platform gave none
    client->setTls(storage.get(SettingsKeys::servertls), storage.get(SettingsKeys::servercafile));
    const int stored = storage.get(SettingsKeys::serverport);
    const int port = stored > 0 && stored < 65536 ? stored : kStandardPort;
    const std::string lookup = storage.get(SettingsKeys::lookupurl);
    if (!lookup.empty()) {
        client->setLookupUrl(lookup);
        client->setApiKey(gridlark::lookupApiKey());
        client->setGeo(std::to_string(entryFee) + "x" + std::to_string(storage.get(SettingsKeys::maximamPlayer)));
        client->setServerAddress("", port);  // an empty host is looked up; a recovery keeps the host found
        return;
    }
    const std::string host = storage.get(SettingsKeys::serverhost);
    if (host.empty()) return;
    client->setServerAddress(host, port);
}

void gameScene::connectToRoomServer(Player_C player) {
    if (clientSetupPending) {
        clientSetupPending = false;
        setUpRoomClient();
    }
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    if (!client) return;
    applyServerAddress();
    const bool registration = verifyUserExistence();
    if (registration) player.chips = storage.get(SettingsKeys::availablechips);
    else if (storage.get(SettingsKeys::chipsfromserver)) player.chips = kWalletFromServer;
    client->connect(player.userName, player.facebookId, player.image, player.chips, player.accountId, registration,
                    false, player.gamesPlayed, player.gamesWon, 0, player.deviceToken, player.versionNumber);
}

void gameScene::startGameOnServer() {
    if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance()) client->startGame(room.roomId);
}

// Only a refusal is answered: 4 is the server's "try again" (it takes no new games just now: its
// database failing, say). The table would wait for ever for a start nobody asks again.
void gameScene::onStartGameDone(int result) {
    if (result != GridlarkGame::RESULT_BAD_REQUEST || gameRunning) return;
    runAction(engine::Sequence::create({engine::DelayTime::create(kStartRetrySeconds), engine::CallFunc::create([this] {
        if (!gameRunning) startGameOnServer();
    })}));
}

// The server answered the login with a refusal (an account bound to another device, too many
// registrations from this address, a store that could not be read).
void gameScene::showLoginRefused() {
    hideToast();
    if (loadingLayer) loadingLayer->setVisible(false);
    renderAlertLayout("Gridlark", kLoginRefused, false, kAlertConnectionFailed);
}

void gameScene::showConnectionFailed() {
    hideToast();
    if (loadingLayer) loadingLayer->setVisible(false);
    renderAlertLayout("Gridlark", kConnectionFailed, false, kAlertConnectionFailed);
}

// ------------------------------------------------------------------ connection results

// Stored before it is shown: a wallet that holds the chips, then the server told, then the player.
void gameScene::creditRefund() {
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    const int refund = client ? client->takeRefund() : 0;
    if (refund <= 0) return;
    const int wallet = storage.get(SettingsKeys::availablechips) + refund;
    currentPlayer.chips = wallet;
    updateCurrentPlayerscoreOnserver(currentPlayer.accountId, wallet);
    client->setWallet(wallet);
    engine::emitTestEvent(gridlark::events::kFeeRefunded, {{"amount", refund}});
    renderAlertLayout("Gridlark",
                      "The game could not finish; your entry fee of " + std::to_string(refund) + " chips was returned.",
                      false, kAlertFeeRefunded);
}

void gameScene::onConnectDone(int result) {
    const int session = GridlarkGame::Client::currentSession().RoomSessionID;
    switch (result) {
        case GridlarkGame::RESULT_SUCCESS: {
            setSignOut(false);
            roomCreatedHere = false;
            liveRoomRequested = false;
            recoveryAttempts = 0;
            const GridlarkGame::player_struct& me = GridlarkGame::Client::currentSession().playerref;
            const bool walletRestored = storage.get(SettingsKeys::chipsfromserver);
            savePlayerSettings(me.playerId.c_str(), me.score, me.gamesPlayed, me.gamesWon, me.name.c_str(),
                               me.imageUrl.c_str());
            storage.set(SettingsKeys::chipsfromserver, false);
            populateCurrentPlayer();
            creditRefund();
            if (walletRestored && friendTable != FriendTable::Join && !verifyPlayerScore()) return;
            if (seatAtFriendTable()) return;
            if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance())
                client->joinRoomInUserRange(1, storage.get(SettingsKeys::maximamPlayer), false, goldenroom);
            return;
        }
        case GridlarkGame::RESULT_SUCCESS_RECOVERED:
            engine::log("\nonConnectDone .. SUCCESS with success_recovered..session=%d\n", session);
            creditRefund();
            onSessionRecovered();
            return;
        case GridlarkGame::RESULT_CONNECTION_ERROR_RECOVERABLE:
            engine::log("\nonConnectDone .. FAILED..connection_error_recoverable..session=%d\n", session);
            onSessionLost();
            return;
        case GridlarkGame::RESULT_BAD_REQUEST:
            engine::log("\nonConnectDone .. FAILED with bad request..session=%d\n", session);
            if (reconnecting) {  // the client cannot recover this session: a fresh login would lose the seat
                giveUpLostSession();
                return;
            }
            if (connectRetries < kMaxConnectRetries) {
                ++connectRetries;
                clientSetupPending = true;
                connectToRoomServer(currentPlayer);
            } else {
                showConnectionFailed();
            }
            return;
        case GridlarkGame::RESULT_CONNECTION_ERROR:
            // The server could not be reached (or a lost session could not be resumed): say so
            // rather than wait for an answer that will not come.
            engine::log("\nonConnectDone .. FAILED with unknown reason..session=%d\n", session);
            if (reconnecting) giveUpLostSession();
            else showConnectionFailed();
            return;
        default:
            engine::log("\nonConnectDone .. FAILED with unknown reason..session=%d\n", session);
            if (reconnecting) giveUpLostSession();  // the server refused the login again
            else showLoginRefused();  // no answer will follow: the player must not wait on "Loading..."
            return;
    }
}

void gameScene::onDisconnectDone(int /*result*/) {
    try {
        services::Adverts::getInstance()->removeListener();
        services::Leaderboard::getInstance()->removeListener();
        unschedule(&gameScene::recoverLostSession);
        if (showAdsOnDisconnect) {
            goToNotice();
            return;
        }
        if (loadingLayer) loadingLayer->setVisible(false);
        if (activityIndicator) activityIndicator->stopAnimating();
        goToMenu();
    } catch (const std::exception&) {
    }
}

// ------------------------------------------------------------------ joining a room

void gameScene::updateCurrentRoomInfo(const GridlarkGame::room_struct& r) {
    room.roomId = r.roomId;
    room.name = r.name;
    room.maxUsers = r.maxUsers;
    room.minUsers = r.minUsers;
    storage.set(SettingsKeys::roomid, r.roomId.c_str());
}

void gameScene::onJoinRoomDone(GridlarkGame::room_struct r) {
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    if (!client) return;
    if (r.result != 0 && friendTable == FriendTable::Join) {
        showFriendTableRefused(r.result);
        return;
    }
    if (r.result != 0 && friendTable == FriendTable::None) {
        client->createTurnRoom(generateRoomName(), currentPlayer.name, 2, storage.get(SettingsKeys::maximamPlayer), 10,
                               goldenroom);
        return;
    }
    if (r.result != 0 || r.roomId.empty()) {
        showConnectionFailed();
        return;
    }
    if (!takeFriendTablesFee(r)) {  // the no-chips alert signs out of the table on its OK
        updateCurrentRoomInfo(r);
        return;
    }
    client->subscribeRoom(r.roomId, currentPlayer.accountId);
    updateCurrentRoomInfo(r);
}

void gameScene::onRoomCreated(GridlarkGame::room_struct r) {
    roomCreatedHere = true;
    if (friendTable == FriendTable::Open) showFriendCode(r.roomId);
    if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance()) client->joinRoom(r.roomId, goldenroom);
    updateCurrentRoomInfo(r);
}

Player_C gameScene::convertPlayerStructToClass(const GridlarkGame::player_struct& p) {
    Player_C seat;
    seat.name = guestDisplayName(fitText(p.name, kMaxShownNameLength), p.playerId);
    seat.accountId = p.playerId;
    seat.playerId = p.playerId;
    seat.image = p.imageUrl;
    seat.lineColor = p.lineColor;
    seat.facebookId = p.socialId;
    seat.chips = p.score;
    seat.isVirtual = p.isVirtual;
    return seat;
}

void gameScene::onSubscribeRoomDone(GridlarkGame::room_struct r, GridlarkGame::player_struct p) {
    // A failed subscription carries no player: nobody is seated from it.
    const bool newcomer = r.result == 0 && !p.playerId.empty() && p.playerId != currentPlayer.accountId;
    if (newcomer && players.size() < static_cast<size_t>(storage.get(SettingsKeys::maximamPlayer))) {
        players.push_back(convertPlayerStructToClass(p));
        addNewSubscribedPlayerOnBoard(static_cast<int>(players.size()) - 1);
        const std::string name = fitText(p.name, kMaxShownNameLength);
        const std::string text = name.empty() ? "User has joined the Room." : name + " has joined the Room.";
        if (toastLayer) {
            if (toastLabel) toastLabel->setString(text);
            if (!isAlertShowing()) toastLayer->setVisible(true);
            schedule(&gameScene::visibleOfToastlayout, 2.0f);
        }
    } else if (p.playerId == currentPlayer.accountId) {
        engine::log("onSubscribeRoomDone: our own subscription");
    }
    if (liveRoomRequested) return;
    liveRoomRequested = true;
    if (r.result != 0) {
        engine::log("onSubscribeRoomDone .. FAILED");
        return;
    }
    room.maxUsers = r.maxUsers;
    if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance()) client->getLiveRoomInfo(room.roomId);
}

void gameScene::onGameStarted(std::string sender, std::string /*roomId*/, std::string /*nextTurn*/,
                              int nextTurnIndex) {
    stopActionByTag(kTagNextGameStart);  // started already (a rematch): the winner's start is moot
    engine::emitTestEvent(gridlark::events::kGameStartedInRoom, {{"byme", sender == currentPlayer.accountId ? 1 : 0}});
    if (isSearchScreenUp()) {
        removeSearchScreen();
        services::Adverts::getInstance()->show("home");
    }
    unschedule(&gameScene::ticktock);  // the start it counted towards has come
    room.isActive = 1;
    onlineSession.forgetReportedLines();
    activePlayerCount = static_cast<int>(players.size());
    matchState.setMover(0);
    gameStartTime = lastMoveTime = engine::Clock::nowMillis() / 1000.0;
    (void)nextTurnIndex;  // the first turn is seat 0's, from the end of the count-down
    if (yourTurnLabel) yourTurnLabel->setVisible(false);  // not before the count-down ends
    restartGame();
}
