// TEMPORARY stand-ins for the online concerns the scene's set-up and top bar already call: the
// player search, the system player's turn and the chat panel. They log only. The online match
// replaces this file with its own sources (system players and search, chat): delete it then.
#include "engine/Log.h"
#include "match/gameScene.h"

void gameScene::renderchatLayout(const engine::Size&, const engine::Vec2&, Utilities*) {}

void gameScene::chatButtonclicked(engine::Ref* /*sender*/, TouchType /*type*/) {
    engine::log("chatButtonclicked: not built yet");
}
