// Where the menu leads: the match, the profile, the login scene (back key, logout) and the
// leaderboard. Before the menu goes it detaches itself from the plug-ins, so no event reaches
// a menu that is gone.
#include "app/scenes/HomeScene.h"
#include "app/scenes/MenuParts.h"
#include "app/scenes/PlayerProfileScene.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "match/gameScene.h"
#include "services/Leaderboard.h"

namespace {

void replaceWith(engine::Scene* scene) {
    if (scene) engine::Director::getInstance()->replaceScene(scene);
}

}  // namespace

void menuScene::openMatch() {
    detachListeners();
    gameScene::setMenuSceneFactory(&menuScene::createScene);
    replaceWith(gameScene::createScene());
}

void menuScene::openLogin() {
    detachListeners();
    replaceWith(homeScene::createScene());
}

void menuScene::openProfile() {
    detachListeners();
    replaceWith(playerProfileScene::createScene());
}

void menuScene::userProfileButtonPressed(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    playSound();
    openProfile();
}

void menuScene::leaderBoardButtonPressed(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    services::Leaderboard* board = services::Leaderboard::getInstance();
    if (!board->isSignedIn()) board->signin();
    board->getPlayerCenteredScores(services::Leaderboard::kName, 2, 2, 5);
    board->showAllLeaderboards();
    board->setListener(this);
    leaderboardListenerSet = true;
}

void menuScene::onConnectionStatusChanged(int status) { engine::log("leaderboard status :%d", status); }

void menuScene::onPlayerCenteredScores(const std::string& name, int time, int collection, const std::string& json) {
    engine::log("leaderboard %s scores (%d, %d) :%s", name.c_str(), time, collection, json.c_str());
}
