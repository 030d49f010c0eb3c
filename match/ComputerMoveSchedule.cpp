// The computer's reply is not played at once: it waits 1 to 8 seconds, so the player sees it
// think. The match controller reads moveDelay to hand the turn back shortly after the move.
#include <cstdlib>

#include "engine/Action.h"
#include "match/gameScene.h"

void gameScene::makemovewrapper() {
    // lrand48() mod 9 with 0 read as 1: one second is twice as likely as each other delay.
    moveDelay = static_cast<int>(lrand48() % 9);
    if (moveDelay == 0) moveDelay = 1;
    runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(moveDelay)),
                                       engine::CallFunc::create([this] { makemove(); })));
}
