// The online room session: setting up the room client, connecting with the local player's
// record, and asking the server to start a game. Joining, subscribing and loading the room's
// live state belong here too and arrive with the online match.
#include "engine/Log.h"
#include "roomclient/Client.h"
#include "match/gameScene.h"

namespace {
constexpr int kRecoveryAllowanceSeconds = 60;
}

void gameScene::setUpRoomClient() {
    GridlarkGame::Client::initialize("");
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    if (!client) return;
    client->setRecoveryAllowance(kRecoveryAllowanceSeconds);
    client->setConnectionRequestListener(this);
    client->setNotificationListener(this);
    client->setRoomRequestListener(this);
    client->setChatRequestListener(this);
    client->setZoneRequestListener(this);
    client->setTurnBasedRoomRequestListener(this);
}

void gameScene::connectToRoomServer(Player_C player) {
    if (clientSetupPending) {
        clientSetupPending = false;
        setUpRoomClient();
    }
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    if (!client) return;
    const bool registration = verifyUserExistence();
    if (registration) player.chips = storage.getIntegerForKey("availablechips");
    client->connect(player.userName, player.facebookId, player.image, player.chips, player.accountId, registration,
                    false, player.gamesPlayed, player.gamesWon, 0, player.deviceToken, player.versionNumber);
}

void gameScene::startGameOnServer() {
    if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance()) client->startGame(room.roomId);
}
