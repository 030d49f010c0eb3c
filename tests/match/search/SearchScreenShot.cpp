// Writes pictures of the search screens headless: the four-seat one with one opponent found and
// the two-seat one while it is still searching.
//
//   gridlark-search-shot OUTPUT_FOLDER
#include <cstdio>
#include <string>

#include "harness/ShotHarness.h"

namespace {

using matchtest::freshEngine;
using matchtest::kMe;
using matchtest::shoot;
using matchtest::step;

// An online table of `seats` seats whose scene makes no connect (no chips), 1.1 s after set-up.
gameScene* openOnlineTable(int seats) {
    StorageWrapper storage;
    storage.setshareInstance();
    matchtest::applySettings(storage, matchtest::kOnlineTableWithoutChips);
    matchtest::applySettings(storage, {{SettingsKeys::maximamPlayer, seats},
                            {SettingsKeys::sound, false},
                            {SettingsKeys::playerimage, "gamePlayer16.png"}});
    engine::Director::getInstance()->runWithScene(gameScene::createScene());
    step(1.1f);
    gameScene* scene = matchtest::runningMatch();
    if (scene) scene->removeChildByTag(gameScene::kTagAlert);  // "not enough chips": ours, for no connect
    return scene;
}

void seatOn(gameScene& scene, const std::string& id, const std::string& name, const std::string& image) {
    Player_C p;
    p.accountId = p.playerId = id;
    p.name = name;
    p.image = image;
    p.chips = 40000;
    p.facebookId = "0";
    scene.players.push_back(p);
    scene.addNewSubscribedPlayerOnBoard(static_cast<int>(scene.players.size()) - 1);
}

bool shootScreen(const std::string& path) {
    engine::CairoRenderer renderer;
    return shoot(renderer, path);
}

}  // namespace

int matchtest::runShots(const std::string& out) {
    freshEngine(out + "/data4");
    gameScene* four = openOnlineTable(4);
    if (!four) return 1;
    seatOn(*four, kMe, "Ana", "gamePlayer16.png");
    seatOn(*four, "b0b0b0b0b0b0b0b0b0b0b0b0", "Benedikt", "gamePlayer7.png");
    step(0.5f);
    const bool fourOk = four->searchScreen->foundCount() == 1 && shootScreen(out + "/search-four-seats-one-found.png");

    freshEngine(out + "/data2");
    gameScene* two = openOnlineTable(2);
    if (!two) return 1;
    seatOn(*two, kMe, "Ana", "gamePlayer16.png");
    step(0.5f);
    const bool twoOk = shootScreen(out + "/search-two-seats-searching.png");

    return fourOk && twoOk ? 0 : 1;
}
