// Online move sync and leaving a match: a drawn line goes to the room server as move data
// ("H-r-c" / "V-r-c", empty for a turn that ran out), chips are stored and reported, and the
// back button or key leaves the match. Receiving moves and departures belong here too and
// arrive with the online match.
#include <cstdio>

#include "engine/Log.h"
#include "roomclient/Client.h"
#include "match/gameScene.h"

void gameScene::sendData(int r, int c, bool horizontal, const std::string& accountId) {
    std::string moveData;
    if (r != -1) {
        char text[48];
        std::snprintf(text, sizeof text, "%c-%d-%d", horizontal ? 'H' : 'V', r, c);
        moveData = text;
    }
    if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance())
        client->sendMove(moveData, room.roomId, accountId);
}

void gameScene::updateCurrentPlayerscoreOnserver(const std::string& playerId, int chips) {
    storage.setIntegerForKey("availablechips", chips);
    if (hasVirtualPlayer) return;
    if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance())
        client->updatescoreOnserver(playerId, chips, room.roomId);
    updateScoreInLeaderboard(chips);
}

void gameScene::updateScoreInLeaderboard(int score) {
    services::Leaderboard* board = services::Leaderboard::getInstance();
    if (!board->isSignedIn()) return;
    board->submitScore(services::Leaderboard::kName, score);
    board->setListener(this);
}

void gameScene::signOutCurrentPlayer() {
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    if (client) client->signOut(currentPlayer.accountId, room.roomId, currentPlayer.name);
    setSignOut(true);
    if (client) client->disconnect();
}

void gameScene::backButtonclicked(engine::Ref* /*sender*/, TouchType type) {
    if (type != TouchType::BEGAN) return;
    services::Adverts::getInstance()->show("gameover");
    services::Adverts::getInstance()->removeListener();
    playSound();
    if (hasVirtualPlayer) {
        goToMenu();
        return;
    }
    if (!getSignOut()) {
        engine::log("Back button get sig out1");
        signOutWithSystemPlayerFirst();
        engine::log("get sig out");
        return;  // the sign-out disconnects, after the system player's when there is one
    }
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    if (client && (client->getConnectionState() == GridlarkGame::STATE_CONNECTED ||
                   client->getConnectionState() == GridlarkGame::STATE_CONNECTING)) {
        client->disconnect();
        engine::log("get sig out1");
    }
}

void gameScene::onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* /*event*/) {
    if (code != engine::EventKeyboard::KeyCode::KEY_BACK) return;
    engine::log("on key pressed");
    services::Adverts::getInstance()->show("gameover");
    services::Adverts::getInstance()->removeListener();
    playSound();
    if (hasVirtualPlayer) {
        goToMenu();
        return;
    }
    const bool alreadySignedOut = getSignOut();
    if (!alreadySignedOut) {
        signOutWithSystemPlayerFirst();
        return;
    }
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    if (client && (client->getConnectionState() == GridlarkGame::STATE_CONNECTED ||
                   client->getConnectionState() == GridlarkGame::STATE_CONNECTING)) {
        client->disconnect();
        goToMenu();
    }
}
