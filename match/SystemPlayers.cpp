// System players: a server-side seat this device asks for and plays while the local player would
// otherwise sit alone in the room, and its sign-out.
#include "engine/Log.h"
#include "match/gameScene.h"
#include "roomclient/Client.h"

namespace {

constexpr float kStartDelay = 0.8f;    // the start count follows the request without waiting for it
constexpr float kStartTickInterval = 0.3f;
constexpr int kStartTicks = 5;
constexpr int kGoldenTable = 3;        // the 10000-chip table
constexpr int kGoldenChips = 70000;
constexpr int kPlainChips = 25000;

}  // namespace

GridlarkGame::player_struct gameScene::systemPlayerRecord(int goldenroom, int picture, int nameIndex) {
    const std::vector<std::string>& names = systemPlayerNames();
    GridlarkGame::player_struct p;
    const size_t index = nameIndex >= 0 && static_cast<size_t>(nameIndex) < names.size() ? static_cast<size_t>(nameIndex) : 1;
    p.name = names[index];
    p.userName = p.name;
    p.imageUrl = "gamePlayer" + std::to_string(picture) + ".png";
    p.lineColor = "#red";
    p.score = goldenroom == kGoldenTable ? kGoldenChips : kPlainChips;
    p.isVirtual = 1;
    p.gameTitle = "gridlark";
    p.platform = "ANDROID";
    p.version = "1.2";
    p.gamePackage = "com.vexmoor.zone";
    return p;
}

void gameScene::manuallyAddVirtualPlayer(float /*dt*/) {
    // Only a player sitting alone gets one; otherwise keep looking at the next interval.
    if (hasVirtualPlayer || players.size() != 1) return;
    if (friendTable != FriendTable::None) return;  // a friend's table waits for the friend
    const int picture = random(3, 26);
    const int name = random(1, 50);
    engine::log("Count of player array ..%lu", static_cast<unsigned long>(systemPlayerNames().size()));
    if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance())
        client->createSystemPlayerInMyRoom(systemPlayerRecord(goldenroom, picture, name), room.roomId);
    systemPlayerAdded = true;
    storage.set(SettingsKeys::addvirtualplayer, true);
    unschedule(&gameScene::manuallyAddVirtualPlayer);
    schedule(&gameScene::startGameVirtualPlayer, kStartDelay);
}

void gameScene::startGameVirtualPlayer(float /*dt*/) {
    startCountdown = kStartTicks;
    schedule(&gameScene::ticktock, kStartTickInterval);
    unschedule(&gameScene::startGameVirtualPlayer);
}

void gameScene::manuallySignOutVirtualPlayer() {
    engine::log("virtual player id : %s", systemPlayerId.c_str());
    systemPlayerOnBoard = false;
    if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance())
        client->signOut(systemPlayerId, room.roomId, systemPlayerName);
    systemPlayerSeat = -1;
    storage.set(SettingsKeys::addvirtualplayer, false);
    systemPlayerId.clear();
    systemPlayerName.clear();
    systemPlayerAdded = false;
}
