// One match in the scene: the start count-down, the start, the ten-second turn clock, the
// computer's hand-over in a local match and the turn changes the room server announces online.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "kit/FirstMoverSetting.h"
#include "kit/Utilities.h"
#include "engine/Action.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/TestEvents.h"
#include "engine/ProgressTimer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "roomclient/Client.h"
#include "match/MatchEvents.h"
#include "match/ComputerTableCoach.h"
#include "match/gameScene.h"

namespace {

constexpr float kTurnTick = gridlark::match::TurnClock::kTickSeconds;
constexpr float kIdleCheckInterval = 15;
constexpr int kCountdownFrom = 3;
constexpr float kCountdownPeakScale = 3;
constexpr float kCountdownRoomShare = 0.9f;  // of the board's width and height
constexpr float kStartMessageFirstScale = 0.8f;
constexpr double kIdleReportSeconds = 13;
constexpr double kIdleMoveSeconds = 50;

double nowSeconds() { return engine::Clock::nowMillis() / 1000.0; }

void vibrateIfOn(StorageWrapper& storage) {
    if (storage.get(SettingsKeys::vibration)) engine::Device::vibrate(0.5f);
}

// The largest scale, up to `most`, at which the label keeps inside `room` (with a margin).
float fittingScale(const engine::Label* label, const engine::Size& room, float most) {
    const engine::Size own = label->getContentSize();
    float scale = most;
    if (own.width > 0) scale = std::min(scale, kCountdownRoomShare * room.width / own.width);
    if (own.height > 0) scale = std::min(scale, kCountdownRoomShare * room.height / own.height);
    return scale;
}

}  // namespace

void gameScene::setTurnTimerPercent(float percent) {
    if (turnTimer) turnTimer->setPercentage(percent);
}

// ------------------------------------------------------------------ count-down and start

void gameScene::playCountDown() {
    removeResultBanner();
    auto* layout = dynamic_cast<engine::ui::Layout*>(boardLayout);
    if (layout && utilities) {
        const engine::Size size = layout->getContentSize();
        countdownLabel = utilities->addtitleLabelInLayout("3", "fonts/Arial Bold.ttf", 60,
                                                          engine::Vec2(size.width / 2, size.height / 2),
                                                          engine::Color4B(255, 255, 0, 255), layout, 4);
        countdownLabel->setTag(kTagCountdown);
        // The digits pulse as large as the board holds them, at most three times their size.
        const float peak = fittingScale(countdownLabel, size, kCountdownPeakScale);
        auto* pulse = engine::Sequence::create({engine::ScaleTo::create(0.2f, std::min(1.0f, peak)), engine::FadeIn::create(0.2f),
                                                engine::ScaleTo::create(0.2f, peak), engine::FadeOut::create(0.2f),
                                                engine::ScaleTo::create(0.2f, peak)});
        // One pulse for each number; the start message has its own.
        countdownLabel->runAction(engine::Repeat::create(pulse, kCountdownFrom));
    }
    countdownValue = kCountdownFrom;
    turnClock.setPaused(true);
    if (!isAlertShowing()) schedule(&gameScene::countDownClock, 1.0f);
    if (hasVirtualPlayer) showYouLabel(1);
}

// The start message is far wider than a digit: it shows at the largest size the board's width
// holds, without the digits' pulse, and fades as the match starts.
void gameScene::showStartMessage() {
    if (!countdownLabel) return;
    countdownLabel->stopAllActions();
    countdownLabel->setScale(1);
    countdownLabel->setString("Game Start now");
    auto* layout = dynamic_cast<engine::ui::Layout*>(boardLayout);
    const float fit = layout ? fittingScale(countdownLabel, layout->getContentSize(), 1) : 1;
    countdownLabel->setScale(kStartMessageFirstScale * fit);
    countdownLabel->setOpacity(255);
    countdownLabel->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.2f, fit), engine::DelayTime::create(0.6f), engine::FadeOut::create(0.2f)}));
}

void gameScene::countDownClock(float /*dt*/) {
    if (countdownValue == 0) {
        countdownValue = kCountdownFrom;
        unschedule(&gameScene::countDownClock);
        turnClock.setPaused(false);
        startGame();
        return;
    }
    --countdownValue;
    // The last second shows the start message, not a 0; the match starts when it ends.
    if (countdownValue == 0) {
        showStartMessage();
    } else if (countdownLabel) {
        countdownLabel->setString(std::to_string(countdownValue));
    }
}

void gameScene::startGame() {
    // Online the server's order starts at seat 0; at the computer table the player chose.
    const int first = hasVirtualPlayer ? takeFirstSeat(storage, computerSide, 1 - computerSide) : 0;
    matchState.startMatch();
    humanBoxFlag = false;
    statisticsRecorded = false;
    if (coach) coach->matchStarted();
    gameRunning = true;
    engine::emitTestEvent(gridlark::events::kMatchStarted, {{"seat", hasVirtualPlayer ? 1 - computerSide : mySeatIndex},
                                                            {"seats", players.size()}, {"online", hasVirtualPlayer ? 0 : 1},
                                                            {"first", first}});
    // Every turn starts with a full clock, the first one of a restarted match too.
    turnClock.restart();
    turnClock.forgetLapses();
    if (auto* layout = dynamic_cast<engine::ui::Layout*>(boardLayout)) {
        layout->setTouchEnabled(true);
        layout->setSwallowTouches(true);
    }
    if (hasVirtualPlayer) {
        deductPointsFromVirtualPlayer();
    } else {
        deductPointsFromPlayers();
    }
    renderGameTurnIndicatorResources();
    matchState.giveTurnTo(first);
    putTurnIndicatorProgressContainer(first, true);
    if (!hasVirtualPlayer && yourTurnLabel) yourTurnLabel->setVisible(mySeatIndex == 0);
    updateSeatBoxCounts();
    storage.set(SettingsKeys::playedgame, storage.get(SettingsKeys::playedgame) + 1);
    if (hasVirtualPlayer && first == computerSide) makemovewrapper();
}

void gameScene::renderGameTurnIndicatorResources() {
    try {
        matchState.setMover(0);
        engine::log("Current index  renderGameTurnIndicatorResources : %d", turnIndex);
        renderProgressTimerToPlayers();
        turnClock.setPaused(false);
    } catch (const std::exception&) {
        engine::log("exception in renderGameTurnIndicatorResources");
    }
}

void gameScene::renderProgressTimerToPlayers() {
    if (!utilities) return;
    for (gridlark::match::SeatPanel* panel : seatPanels) {
        if (!panel || panel->timerFrame()) continue;
        const engine::Size size = panel->getContentSize();
        engine::ProgressTimer* timer = utilities->addProgressRadialInLayout(
            "progressbar_bg_img3.png", "progressbar_inner_img3.png", false, turnClock.left(),
            visibleOrigin + engine::Vec2(0.05f * visibleSize.width, 0.1168f * visibleSize.height),
            engine::Size(size.width + 16, size.height + 16), panel, 3);
        timer->setTag(kTagTurnTimer);
        timer->setVisible(false);
        turnTimer = timer;
    }
}

void gameScene::putTurnIndicatorProgressContainer(int seat, bool startClock) {
    try {
        if (toastLayer) toastLayer->setVisible(false);
        if (gridlark::match::SeatPanel* panel = seatPanel(seat)) {
            if (engine::ProgressTimer* timer = panel->turnTimer()) {
                turnTimer = timer;
                turnTimer->setVisible(true);
            }
        }
        if (startClock) schedule(&gameScene::runProgress, kTurnTick);
    } catch (const std::exception&) {
        engine::log("exception putTurnIndicatorProgressContainer");
    }
}

// ------------------------------------------------------------------ the turn clock

void gameScene::runProgress(float dt) {
    turnClock.advance(dt, [this](float left) { onTurnClockTick(left); });
}

void gameScene::onTurnClockTick(float left) {
    try {
        if (hasVirtualPlayer) {
            if (left < 0 && (expertOnMove() || (pacingLines() && turnIndex == computerSide))) {
                // The Expert moves when its search is done, and the computer's turn lasts until
                // its lines are shown: neither runs out (in real time the search ends long
                // before; a headless run without a wall clock may outpace it).
                turnClock.holdAtZero();
            } else if (left < 0) {
                // A turn that runs out is the local player's: the computer is asked to move.
                turnClock.lapsed(turnIndex);
                movetonextturn();
                makemovewrapper();
                engine::log("system player turn");
            }
            if (static_cast<int>(std::trunc(turnClock.left() / 10)) == 9 - moveDelay && turnIndex == computerSide) {
                // One tick after the second in which the computer's delayed move landed.
                handTurnBackWhenShown();
            }
        } else if (left < 0) {
            if (isSeat(turnIndex)) {
                // Exactly once per turn: the local player let it run out.
                if (turnIndex == mySeatIndex && turnClock.ranOutNow()) {
                    turnClock.lapsed(turnIndex);
                    engine::log("turn ran out: %d in a row", turnClock.lapses(turnIndex));
                    engine::emitTestEvent(gridlark::events::kTurnLapsed, {{"lapses", turnClock.lapses(turnIndex)}});
                    // One more and the room removes us: say so while there is time to act.
                    if (turnClock.lapses(turnIndex) == 1) showToast(kLapseWarning);
                    sendData(-1, -1, true, players[static_cast<size_t>(turnIndex)].accountId);
                }
            } else if (!players.empty()) {
                sendData(-1, -1, true, players[0].accountId);
            }
        } else if (left == 85 && hostsSystemPlayerAt(turnIndex)) {
            takeVirtualPlayerTurn();  // the system player moves 1.5 s into its turn
        }
        setTurnTimerPercent(turnClock.left());
        updateSeatBoxCounts();
        if (!hasVirtualPlayer && chatLayer && chatLayer->isOpen()) updateChatTurnLine();
    } catch (const std::exception&) {
        engine::log("Exception  runProgress ");
    }
}

void gameScene::handTurnBackFromComputer() {
    movetonextturn();
    setTurnTimerPercent(0);
    vibrateIfOn(storage);
}

void gameScene::movetonextturn() {
    if (!turnClock.paused()) checkforgameover();
    if (!turnTimer) return;
    turnTimer->setPercentage(0);
    turnTimer->setVisible(false);
    unschedule(&gameScene::runProgress);
    turnClock.restart();
    const int seats = static_cast<int>(players.size());
    matchState.passTurn(seats);
    engine::log("\nCurrent index  renderGameTurnIndicatorResources : %d", turnIndex);
    engine::emitTestEvent(gridlark::events::kTurnStarted, {{"seat", turnIndex}});
    putTurnIndicatorProgressContainer(turnIndex, true);
}

void gameScene::movetonextturnwithindex(int index) {
    if (!turnTimer) return;
    turnTimer->setPercentage(0);
    turnTimer->setVisible(false);
    unschedule(&gameScene::runProgress);
    turnClock.restart();
    engine::log("Turn Index \n\n %d", index);
    engine::emitTestEvent(gridlark::events::kTurnStarted, {{"seat", index}});
    matchState.giveTurnTo(index);
    if (index == mySeatIndex) {
        vibrateIfOn(storage);
        if (yourTurnLabel) yourTurnLabel->setVisible(true);
        closeChatForOurTurn();
    } else if (yourTurnLabel) {
        yourTurnLabel->setVisible(false);
    }
    const double now = nowSeconds();
    engine::log("different : %f", now - lastMoveTime);
    lastMoveTime = now;
    unschedule(&gameScene::checkLastMoveDataTime);
    schedule(&gameScene::checkLastMoveDataTime, kIdleCheckInterval);
    putTurnIndicatorProgressContainer(index, true);
}

// ------------------------------------------------------------------ online watches

void gameScene::checkLastMoveDataTime(float /*dt*/) {
    if (!isSeat(turnIndex)) return;
    const Player_C& onMove = players[static_cast<size_t>(turnIndex)];
    const double idle = nowSeconds() - lastMoveTime;
    if (idle >= kIdleReportSeconds) {
        engine::log("update time stamp...1");
        engine::log("current player name :%s", onMove.name.c_str());
        if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance())
            client->updateLastTimeInPlayer(currentPlayer.accountId, onMove.accountId, room.roomId);
    }
    if (idle >= kIdleMoveSeconds) sendData(100, 100, true, onMove.accountId);
}

void gameScene::ticktock(float /*dt*/) {
    if (gameRunning) return;
    if (startCountdown == 0 || players.size() >= static_cast<size_t>(kMaxSeats)) {
        startCountdown = 5;
        unschedule(&gameScene::ticktock);
        startGameOnServer();
    }
    --startCountdown;
}
