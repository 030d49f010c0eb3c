// Small helpers of the match scene: names and pictures for the computer opponent, the name of a
// room this device creates, and the settings the online login reads and writes.
#include <array>
#include <cstdio>
#include <ctime>

#include "engine/Clock.h"
#include "match/gameScene.h"

namespace {

constexpr std::array<const char*, 8> kOpponentNames = {"Maya", "Leo", "Nora", "Ivan",
                                                       "Zara", "Omar", "Lily", "Hugo"};
constexpr std::array<const char*, 3> kOpponentPictures = {"gamePlayer2.png", "gamePlayer3.png",
                                                          "gamePlayer4.png"};

// An account id this short means the player has never been registered on the room server.
constexpr size_t kMinAccountIdLength = 3;

}  // namespace

std::string gameScene::generatePlayerName() {
    return kOpponentNames[static_cast<size_t>(random(0, static_cast<int>(kOpponentNames.size())))];
}

std::string gameScene::generatePlayerImageName() {
    return kOpponentPictures[static_cast<size_t>(random(0, static_cast<int>(kOpponentPictures.size())))];
}

std::string gameScene::generateRoomName() {
    const std::tm t = engine::Clock::localTime();
    char name[64];
    // Hour and minute back to back, as every room name the server has seen is written.
    std::snprintf(name, sizeof name, "Room-%d-%d-%d-%d%d-%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return name;
}

bool gameScene::verifyUserExistence() {
    return storage.get(SettingsKeys::accountid).size() < kMinAccountIdLength;
}

void gameScene::savePlayerSettings(const char* accountId, int chips, int played, int won, const char* name,
                                   const char* image) {
    storage.set(SettingsKeys::accountid, accountId ? accountId : "");
    storage.set(SettingsKeys::availablechips, chips);
    storage.set(SettingsKeys::playedgame, played);
    storage.set(SettingsKeys::playergamewin, won);
    storage.set(SettingsKeys::playername, name ? name : "");
    storage.set(SettingsKeys::playerimage, image ? image : "");
}

bool gameScene::getSignOut() { return storage.get(SettingsKeys::singout); }

void gameScene::setSignOut(bool signedOut) { storage.set(SettingsKeys::singout, signedOut); }
