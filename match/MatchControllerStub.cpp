// TEMPORARY placeholders for the match controller and the online move sync calls that the
// board rules make, so the rules link before those concerns exist. They only log. The match
// controller (match/MatchController.cpp) and the move sync replace this file: delete it then.
#include "engine/Log.h"
#include "match/gameScene.h"

void gameScene::gameOver(int score0, int score1) {
    engine::log("gameOver %d %d (match controller not built yet)", score0, score1);
}

void gameScene::sendData(int r, int c, bool horizontal, const std::string& accountId) {
    engine::log("sendData %c-%d-%d for %s (move sync not built yet)", horizontal ? 'H' : 'V', r, c,
                accountId.c_str());
}
