// System players: a server-side seat this device plays for while the local player would sit
// alone. Signing it out is here; adding one, playing its turns and the search screens arrive
// with the online match (placeholders in match/OnlinePlaceholders.cpp until then).
#include "engine/Log.h"
#include "roomclient/Client.h"
#include "match/gameScene.h"

void gameScene::manuallySignOutVirtualPlayer() {
    engine::log("virtual player id : %s", systemPlayerId.c_str());
    systemPlayerOnBoard = false;
    if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance())
        client->signOut(systemPlayerId, room.roomId, systemPlayerName);
    systemPlayerSeat = -1;
    storage.setBoolForKey("addvirtualplayer", false);
    systemPlayerId.clear();
    systemPlayerName.clear();
    systemPlayerAdded = false;
}
