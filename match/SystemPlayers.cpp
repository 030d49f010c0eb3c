// System players: a server-side seat this device asks for and plays while the local player would
// otherwise sit alone in the room, and its sign-out.
#include <algorithm>
#include <vector>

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

// A number of min .. max - 1 that `used` does not hold yet (any one, once they are all used).
int drawUnused(const std::vector<int>& used, int min, int max) {
    int drawn = gameScene::random(min, max);
    for (int tries = 0; tries < max - min && std::find(used.begin(), used.end(), drawn) != used.end(); ++tries)
        drawn = drawn + 1 < max ? drawn + 1 : min;
    return drawn;
}

}  // namespace

bool gameScene::hostsSystemPlayerAt(int seat) const {
    if (!systemPlayerAdded || !isSeat(seat)) return false;
    const Player_C& p = players[static_cast<size_t>(seat)];
    if (p.isVirtual != 1) return false;
    for (const HostedSystemPlayer& hosted : hostedSystemPlayers)
        if (hosted.id == p.accountId) return true;
    return false;
}

bool gameScene::personBesidesUsSeated() const {
    for (size_t i = 0; i < players.size(); ++i) {
        const int seat = static_cast<int>(i);
        if (!isLocalSeat(seat) && !hostsSystemPlayerAt(seat)) return true;
    }
    return false;
}

void gameScene::recordHostedSystemPlayer(int index) {
    const Player_C& seat = players[static_cast<size_t>(index)];
    bool known = false;
    for (const HostedSystemPlayer& hosted : hostedSystemPlayers) known = known || hosted.id == seat.accountId;
    if (!known) hostedSystemPlayers.push_back({seat.accountId, seat.name});
    systemPlayerOnBoard = true;
    if (!systemPlayerId.empty() && systemPlayerId != seat.accountId && hostsSystemPlayerAt(systemPlayerSeat)) return;
    // The first of them (or the only one) is the one the settings remember.
    systemPlayerSeat = index;
    systemPlayerId = seat.accountId;
    systemPlayerName = seat.name;
    storage.set(SettingsKeys::virtualplayerId, seat.accountId.c_str());
}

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
    // Only a player sitting alone gets them; otherwise keep looking at the next interval.
    if (hasVirtualPlayer || players.size() != 1) return;
    if (friendTable != FriendTable::None) return;  // a friend's table waits for the friend
    // Every empty seat of the table gets one, each with a name and a picture of its own.
    const int emptySeats = std::max(1, std::min(kMaxSeats, storage.get(SettingsKeys::maximamPlayer)) - 1);
    std::vector<int> names;
    std::vector<int> pictures;
    engine::log("Count of player array ..%lu", static_cast<unsigned long>(systemPlayerNames().size()));
    for (int i = 0; i < emptySeats; ++i) {
        names.push_back(drawUnused(names, 1, 50));
        pictures.push_back(drawUnused(pictures, 3, 26));
        if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance())
            client->createSystemPlayerInMyRoom(systemPlayerRecord(goldenroom, pictures.back(), names.back()), room.roomId);
    }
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
    if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance()) {
        client->signOut(systemPlayerId, room.roomId, systemPlayerName);
        for (const HostedSystemPlayer& hosted : hostedSystemPlayers)
            if (hosted.id != systemPlayerId) client->signOut(hosted.id, room.roomId, hosted.name);
    }
    hostedSystemPlayers.clear();
    systemPlayerSeat = -1;
    storage.set(SettingsKeys::addvirtualplayer, false);
    systemPlayerId.clear();
    systemPlayerName.clear();
    systemPlayerAdded = false;
}
