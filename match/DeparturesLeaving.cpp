// Leaving a match: the back button and the back key both sign the player (and first the system
// player this device plays for, a second earlier) out of the room and disconnect; the chips
// report and the leaderboard.
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "roomclient/Client.h"
#include "match/gameScene.h"

void gameScene::updateCurrentPlayerscoreOnserver(const std::string& playerId, int chips) {
    storage.set(SettingsKeys::availablechips, chips);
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

namespace {

bool connectedOrConnecting() {
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    return client && (client->getConnectionState() == GridlarkGame::STATE_CONNECTED ||
                      client->getConnectionState() == GridlarkGame::STATE_CONNECTING);
}

}  // namespace

void gameScene::backButtonclicked(engine::Ref* /*sender*/, TouchType type) {
    if (type != TouchType::BEGAN || askBeforeLeaving()) return;
    leaveMatch();
}

void gameScene::onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* /*event*/) {
    if (code != engine::EventKeyboard::KeyCode::KEY_BACK) return;
    // The back key steps back one level: an open chat panel closes before the match is left.
    if (chatLayer && chatLayer->isVisible()) {
        chatCloseButtonclicked(nullptr, TouchType::ENDED);
        return;
    }
    if (askBeforeLeaving()) return;
    engine::log("on key pressed");
    leaveMatch();
}

// The disconnection is what leads on: onDisconnectDone goes to the menu, or to the notice when
// the player was removed. Going to the menu here as well would replace that notice, so the menu
// is only the way out when nothing else has taken the screen.
void gameScene::leaveMatch() {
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
        // Our sign-out disconnects, at once or a second after the system player's: closing
        // the connection here would drop it before it is sent.
        return;
    }
    if (!connectedOrConnecting()) return;  // the sign-out has disconnected; its scene change is on the way
    GridlarkGame::Client::getInstance()->disconnect();
    engine::log("get sig out1");
    if (!engine::Director::getInstance()->getNextScene()) goToMenu();
}
