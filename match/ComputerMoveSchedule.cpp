// The computer's reply is not played at once: at the Easy level it waits 1 to 8 seconds, so the
// player sees it think, and the match controller reads moveDelay to hand the turn back shortly
// after the move. The Expert level searches instead (match/ExpertSeat.cpp).
#include <cstdlib>

#include "engine/Action.h"
#include "match/gameScene.h"

void gameScene::makemovewrapper() {
    if (computerLevel == ComputerLevel::Expert) {
        startExpertTurn();
        return;
    }
    // lrand48() mod 9 with 0 read as 1: one second is twice as likely as each other delay.
    moveDelay = static_cast<int>(lrand48() % 9);
    if (moveDelay == 0) moveDelay = 1;
    runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(moveDelay)),
                                       engine::CallFunc::create([this] { makemove(); })));
}
