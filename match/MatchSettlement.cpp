// Money and the end of a match: entry fees into the pot, the winner's reward and statistics, the
// fireworks, a level local match, the walk-over online, and the restart of a local match.
#include <algorithm>
#include <array>
#include <string>

#include "kit/Statistics.h"
#include "kit/Utilities.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/TestEvents.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "match/MatchEvents.h"
#include "match/ComputerTableCoach.h"
#include "match/gameScene.h"

using engine::Vec2;

namespace {

constexpr float kRestartDelay = 5;
constexpr float kWalkOverRestartDelay = 2;
constexpr int kFlyingZ = 5;

// Takes the centre in the node's own units and lets the node convert it, so its scale and its
// parents' offsets are counted. Callers turn the result back into scene space with
// convertToNodeSpace, because the flying sprites are children of the scene.
Vec2 worldCentre(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

void setChipsTitle(gridlark::match::SeatPanel* panel, int chips) {
    if (panel) panel->showChips(chips);
}

// The token that flies into the pot is marked with the table's own fee.
std::string feeChipImage(int fee) {
    switch (fee) {
    case 2000: return "2000.png";
    case 10000: return "10000.png";
    default: return "1000.png";
    }
}

// Boxes per seat, "14,14", for the game-over event; a local match has two seats.
std::string scoresText(const std::array<int, gameScene::kMaxSeats>& scores, size_t players) {
    // The lower bound of 2 keeps two fields even when the player list has shrunk, and the upper
    // bound keeps the loop inside the scores array.
    const size_t seats = std::clamp<size_t>(players, 2, scores.size());
    std::string text;
    for (size_t i = 0; i < seats; ++i) text += (i ? "," : "") + std::to_string(scores[i]);
    return text;
}

}  // namespace

// ------------------------------------------------------------------ entry fees

void gameScene::flyChipToPot(int seat) {
    engine::ui::Layout* panel = seatPanel(seat);
    if (!panel || !chipsButton) return;
    engine::Sprite* chip = engine::Sprite::create(feeChipImage(entryFee));
    if (!chip) return;
    chip->setPosition(convertToNodeSpace(worldCentre(panel)));
    addChild(chip, kFlyingZ);
    chip->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::MoveTo::create(1, convertToNodeSpace(worldCentre(chipsButton))),
                                engine::ScaleTo::create(1, 0.5f)}),
         engine::RemoveSelf::create()}));
}

void gameScene::deductPointsFromVirtualPlayer() {
    // The computer table is free: nothing is paid, so the pot stays empty and no chip flies.
    pot = 0;
    // The label refresh waits one second, as it does at the paying tables.
    runAction(engine::Sequence::create({engine::DelayTime::create(1), engine::CallFunc::create([this] { updateScoreInLabel(); })}));
}

void gameScene::deductPointsFromPlayers() {
    pot = 0;
    // Capped by the list size because the loop indexes players. With a fee of 100 and two paying
    // seats the loop leaves 200 in the pot.
    const int paying = std::min(activePlayerCount, static_cast<int>(players.size()));
    for (int seat = 0; seat < paying; ++seat) {
        Player_C& p = players[static_cast<size_t>(seat)];
        p.chips -= entryFee;
        pot += entryFee;
        setChipsTitle(seatPanel(seat), p.chips);
        flyChipToPot(seat);
    }
    // The loop charged the entries of the seat list; the local player's own record is separate and
    // has to be charged as well. The balance sent on is worked out from the stored chips, not from
    // this record.
    currentPlayer.chips -= entryFee;
    updateCurrentPlayerscoreOnserver(currentPlayer.accountId, storage.get(SettingsKeys::availablechips) - entryFee);
    // Marks that real chips are at stake: the result banner reads it to choose between a chips
    // amount and "No chips at stake". It stays set until the pot is paid out.
    entryFeeHeld = true;
    engine::log("Deduct Point:- %d", entryFee);
    engine::emitTestEvent(gridlark::events::kFeePaid, {{"amount", entryFee}});
    // One second is the flight time of the chips, so the pot's number changes as they land.
    runAction(engine::Sequence::create({engine::DelayTime::create(1), engine::CallFunc::create([this] { updateScoreInLabel(); })}));
}

bool gameScene::verifyPlayerScore() {
    // One of ours that cannot pay takes the others with it: the table looks for people again.
    bool systemPlayerShort = false;
    for (size_t i = 0; i < players.size(); ++i)
        systemPlayerShort = systemPlayerShort || (hostsSystemPlayerAt(static_cast<int>(i)) && players[i].chips < entryFee);
    if (systemPlayerShort) manuallySignOutVirtualPlayer();
    if (currentPlayer.chips >= entryFee) return true;
    if (storage.get(SettingsKeys::chipsfromserver)) return true;  // the login brings the wallet back
    renderAlertLayout("Gridlark",
                      "You don't have enough chips to play game. \nPlease add Chips via \n 1) Video ads \n 2) Free Daily Chips",
                      false, kAlertNoChips);
    return false;
}

void gameScene::updateScoreInLabel() {
    if (!chipsButton) return;
    // Reads the pot when it runs, so a delayed call shows the value of that moment, not the one at
    // scheduling.
    if (auto* label = dynamic_cast<engine::Label*>(chipsButton->getChildByName("labelInBtn")))
        label->setString(std::to_string(pot));
}

// ------------------------------------------------------------------ the end of a match

void gameScene::gameOver(int score0, int score1) {
    setTurnTimerPercent(0);
    gameRunning = false;
    turnClock.setPaused(true);
    flushPacedLines();  // the finished board in full under the banner
    if (coach) coach->matchOver();
    if (score0 == score1) {
        settleDraw();
        return;
    }
    winnerIndex = score0 > score1 ? 0 : 1;
    systemGameOver(winnerIndex, scores[static_cast<size_t>(winnerIndex)]);
}

void gameScene::removeTurnTimersOfSeats() {
    for (int seat = 0; seat < 2; ++seat) {
        gridlark::match::SeatPanel* panel = seatPanel(seat);
        if (!panel || !panel->timerFrame()) continue;
        // The frame goes with its timer, so the next match builds both again.
        if (turnTimer && turnTimer->getParent() == panel->timerFrame()) turnTimer = nullptr;
        panel->removeTimerFrame();
    }
}

void gameScene::systemGameOver(int winner, int /*extra*/) {
    showResultBanner(winner, pot, entryFeeHeld);
    if (yourTurnLabel) yourTurnLabel->setVisible(false);
    setTurnTimerPercent(0);
    unschedule(&gameScene::countDownClock);
    unschedule(&gameScene::checkLastMoveDataTime);
    unschedule(&gameScene::runProgress);

    if (isSeat(winner)) players[static_cast<size_t>(winner)].chips += pot;
    recordStatistics(winner);
    engine::emitTestEvent(gridlark::events::kGameOver, {{"winner", isSeat(winner) ? winner : -1},
                                                        {"scores", scoresText(scores, players.size())}});
    removeTurnTimersOfSeats();
    if (!hasVirtualPlayer && winner == mySeatIndex) {
        currentPlayer.chips += pot;
        updateCurrentPlayerscoreOnserver(currentPlayer.accountId, storage.get(SettingsKeys::availablechips) + pot);
        storage.set(SettingsKeys::playergamewin, storage.get(SettingsKeys::playergamewin) + 1);
    }
    if (!hasVirtualPlayer) {
        flyCoinToSeat(winner);
        gameRunning = false;
        pot = 0;
        entryFeeHeld = false;
        updateScoreInLabel();
    }
    playWinnerParticalEffect(winner);
    if (isSeat(winner)) setChipsTitle(seatPanel(winner), players[static_cast<size_t>(winner)].chips);

    if (hasVirtualPlayer) {
        runLocalRestart();
    } else if (winner == mySeatIndex || hostsSystemPlayerAt(winner)) {
        engine::Action* next = engine::Sequence::create(
            {engine::DelayTime::create(kRestartDelay), engine::CallFunc::create([this] { startGameOnServer(); })});
        next->setTag(kTagNextGameStart);
        runAction(next);
    }
}

// The statistics of the player's own seat: the table (or the computer's level), won or not, and
// the boxes it had over the best other seat.
void gameScene::recordStatistics(int winner) {
    const int me = hasVirtualPlayer ? 1 - computerSide : mySeatIndex;
    if (me < 0 || me >= kMaxSeats || statisticsRecorded) return;
    statisticsRecorded = true;  // a walk-over and the game's end may both report one game
    int bestOther = 0;
    const int seats = std::clamp(static_cast<int>(players.size()), 2, kMaxSeats);
    for (int seat = 0; seat < seats; ++seat)
        if (seat != me) bestOther = std::max(bestOther, scores[static_cast<size_t>(seat)]);
    const Statistics::Table table = !hasVirtualPlayer                        ? Statistics::tableForFee(entryFee)
                                    : computerLevel == ComputerLevel::Expert ? Statistics::Table::Expert
                                                                             : Statistics::Table::Easy;
    Statistics::recordGame(storage, table, winner == me, scores[static_cast<size_t>(me)] - bestOther);
}

void gameScene::settleDraw() {
    // Level scores: nobody takes the pot and nobody celebrates; the next match follows as usual.
    if (yourTurnLabel) yourTurnLabel->setVisible(false);
    unschedule(&gameScene::countDownClock);
    unschedule(&gameScene::checkLastMoveDataTime);
    unschedule(&gameScene::runProgress);
    removeTurnTimersOfSeats();
    engine::log("Game drawn %d : %d", scores[0], scores[1]);
    recordStatistics(kMaxSeats);
    engine::emitTestEvent(gridlark::events::kGameOver, {{"winner", -1}, {"scores", scoresText(scores, players.size())}});
    showResultBanner(kMaxSeats, 0, entryFeeHeld);
    runLocalRestart();
}

void gameScene::flyCoinToSeat(int seat) {
    engine::ui::Layout* panel = seatPanel(seat);
    if (!panel || !chipsButton) return;
    const Vec2 from = convertToNodeSpace(worldCentre(chipsButton));
    const Vec2 to = convertToNodeSpace(worldCentre(panel));
    engine::Sprite* coin = engine::Sprite::create("icon-coin.png");
    // The pot the winner takes, whatever the table's fee.
    engine::Label* amount = engine::Label::createWithTTF(std::to_string(pot), "fonts/Arial Bold.ttf", 22);
    amount->setTextColor(engine::Color4B(244, 163, 45, 255));
    const Vec2 labelOffset(25, 0);
    // Builds a new sequence on each call, so the coin and the amount don't share one action
    // object.
    auto fly = [](const Vec2& target) {
        return engine::Sequence::create({engine::Spawn::create({engine::MoveTo::create(1, target), engine::ScaleTo::create(1, 0.5f)}),
                                         engine::RemoveSelf::create()});
    };
    if (coin) {
        coin->setPosition(from);
        addChild(coin, kFlyingZ);
        coin->runAction(fly(to));
    }
    // The same offset at the start and the end keeps the amount 25 units to the right of the coin
    // all the way.
    amount->setPosition(from + labelOffset);
    addChild(amount, kFlyingZ);
    amount->runAction(fly(to + labelOffset));
}

void gameScene::loadwinnerPlayerView(int /*ignored*/, bool restart) {
    if (!gameRunning) return;
    showResultBanner(winnerIndex, pot, entryFeeHeld, true);
    recordStatistics(winnerIndex);
    engine::emitTestEvent(gridlark::events::kGameOver, {{"winner", isSeat(winnerIndex) ? winnerIndex : -1},
                                                        {"scores", scoresText(scores, players.size())}});
    flyCoinToSeat(winnerIndex);
    currentPlayer.chips += pot;
    if (isSeat(winnerIndex)) players[static_cast<size_t>(winnerIndex)].chips += pot;
    updateCurrentPlayerscoreOnserver(currentPlayer.accountId, storage.get(SettingsKeys::availablechips) + pot);
    storage.set(SettingsKeys::playergamewin, storage.get(SettingsKeys::playergamewin) + 1);
    pot = 0;
    entryFeeHeld = false;
    updateScoreInLabel();
    if (yourTurnLabel) yourTurnLabel->setVisible(false);
    playWinnerParticalEffect(winnerIndex);
    setChipsTitle(seatPanel(winnerIndex), storage.get(SettingsKeys::availablechips));
    if (restart) {
        runAction(engine::Sequence::create({engine::DelayTime::create(kWalkOverRestartDelay), engine::CallFunc::create([this] { startGameOnServer(); })}));
    } else {
        runAction(engine::Sequence::create({engine::DelayTime::create(kRestartDelay), engine::CallFunc::create([this] { removeParticalEffect(); })}));
        gameRunning = false;
    }
}

// ------------------------------------------------------------------ fireworks

void gameScene::playWinnerParticalEffect(int seat) {
    // The sound comes before the early returns, so it plays even when fireworks are already up or
    // the seat has no panel.
    playWinnerSound();
    if (getChildByTag(kTagFireworks)) return;
    engine::ui::Layout* panel = seatPanel(seat);
    if (!panel) return;
    auto* effect = engine::ParticleFireworks::createWithTotalParticles(11);
    effect->setTexture(engine::TextureCache::getInstance()->addImage("icon-coin.png"));
    const Vec2 corner = panel->convertToWorldSpace(Vec2::ZERO);
    effect->setPosition(convertToNodeSpace(corner + visibleOrigin + Vec2(panel->getContentSize().width / 2, 0)));
    effect->setGravity(Vec2(0, -280));
    // Coins shoot upward within 32 degrees of vertical and gravity pulls them back down. Each
    // lives 0.5 to 1 second, so at 11 a second the limit of 11 particles is enough.
    effect->setAngle(90);
    effect->setAngleVar(32);
    effect->setLife(0.75f);
    effect->setLifeVar(0.25f);
    effect->setDuration(5);
    effect->setEmissionRate(11);
    effect->setPosVar(Vec2::ZERO);
    effect->setStartColor(engine::Color4F(1, 1, 1, 1));
    effect->setStartColorVar(engine::Color4F(0, 0, 0, 0));
    effect->setEndColor(engine::Color4F(1, 1, 1, 1));
    effect->setEndColorVar(engine::Color4F(0, 0, 0, 0));
    // Self-removal also frees the tag, which would otherwise block the fireworks of the next win.
    effect->setAutoRemoveOnFinish(true);
    effect->setTag(kTagFireworks);
    addChild(effect, 2);
}

void gameScene::removeParticalEffect() {
    removeChildByTag(kTagFireworks);
}

// ------------------------------------------------------------------ restart

void gameScene::runLocalRestart() {
    // Tagged: the review panel holds the next match until it is closed.
    engine::Action* next = engine::Sequence::create({engine::DelayTime::create(kRestartDelay), engine::CallFunc::create([this] { restartGame(); })});
    next->setTag(kTagLocalRestart);
    runAction(next);
}

void gameScene::restartGame() {
    removeParticalEffect();
    removeResultBanner();
    setTurnTimerPercent(0);
    unschedule(&gameScene::runProgress);
    gameRunning = false;
    turnClock.setPaused(true);

    rebuildBoard();
    updateSeatBoxCounts();  // the fresh board has no boxes: the badges say so through the count-down
    if (hasVirtualPlayer) {
        playCountDown();
    } else if (verifyPlayerScore()) {
        hideToast();
        playCountDown();
    }
    // System players only fill in while nobody else sits here: a person who joined plays on.
    if (systemPlayerAdded && personBesidesUsSeated())
        runAction(engine::Sequence::create({engine::DelayTime::create(5), engine::CallFunc::create([this] { manuallySignOutVirtualPlayer(); })}));
    winnerIndex = 0;
    unschedule(&gameScene::manuallyAddVirtualPlayer);
    hideToast();
    if (!hasVirtualPlayer) schedule(&gameScene::checkLastMoveDataTime, 15.0f);
}
