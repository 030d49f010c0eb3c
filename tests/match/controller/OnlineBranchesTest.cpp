// The online branches of the match controller and the connectivity check, driven on a scene
// whose moves are recorded instead of sent (no room client is set up, so nothing reaches a
// server): turn changes from the server, the one empty move of a turn that runs out, the idle
// move, the walk-over, and the sign-outs of the connectivity check.
#include <deque>

#include "harness/ComputerTable.h"
#include "kit/JavaCalls.h"
#include "engine/JniHelper.h"
#include "engine/ProgressTimer.h"
#include "engine/ui/Layout.h"

namespace matchtest {

namespace {

using RecordingMatch = RecordingScene;

// Tests call the controller's methods directly, as the server or the scheduler would, and read
// what would have been sent from match->moves. scene and match point to the same object, so the
// helpers of SceneTest work on it too.
class OnlineTest : public SceneTest {
protected:
    // A scene set up like the computer table, then switched to an online two-seat room where
    // the local player holds seat 1 and a game has started.
    void SetUp() override {
        SceneTest::SetUp();
        gridlark::openComputerTable();
        frame(0);
        match = new RecordingMatch();
        ASSERT_TRUE(match->init());
        engine::Scene* holder = engine::Scene::create();
        holder->addChild(match);
        // The holder keeps its own reference from addChild, so the one that came with new is given
        // up here and the scene graph alone owns the match.
        match->release();
        engine::Director::getInstance()->replaceScene(holder);
        frame(0);
        scene = match;
        // The match is started as a computer table first, since no server is there to start it.
        // The fields that make it an online room are changed only once it is running.
        seconds(kSecondsBeforeStart + kTick);
        ASSERT_TRUE(match->gameRunning);
        match->hasVirtualPlayer = false;
        match->mySeatIndex = 1;
        match->players[0].accountId = match->players[0].playerId = "peer";
        match->players[1].accountId = match->players[1].playerId = "me";
        // Has to equal the accountId of seat 1, the seat given by mySeatIndex, so that a turn of
        // seat 1 is the local player's own.
        match->currentPlayer.accountId = "me";
        match->room.roomId = "room-1";
        // Drops the clock and the computer's pending move left over from the local start.
        // Otherwise they would go on drawing lines and changing turns; now each test begins with
        // only the timers it sets going itself.
        match->unscheduleAllCallbacks();
        match->stopAllActions();
    }
    void TearDown() override {
        // The registered Java method captures this fixture, so it must go before the fixture does.
        engine::JniHelper::unregisterAllMethods();
        SceneTest::TearDown();
    }
    // Queues the answers to the next two calls of the Java method, in order. Every call uses one
    // up and there is no third, so a test that runs the check again has to call this again first.
    void connection(bool first, bool second) {
        answers = {first, second};
        engine::JniHelper::registerStaticBooleanMethod(JavaCalls::kAppActivityClass, "isConnectionTypeFast", "()Z",
                                                       [this](const engine::JniArgs&) {
                                                           bool a = answers.front();
                                                           answers.pop_front();
                                                           return a;
                                                       });
    }
    RecordingMatch* match = nullptr;
    std::deque<bool> answers;
};

}  // namespace

TEST_F(OnlineTest, ServerTurnChangeShowsYourTurnAndRestartsTheClock) {
    match->movetonextturnwithindex(1);
    EXPECT_EQ(match->turnIndex, 1);
    EXPECT_EQ(match->sideToMove, 1);
    EXPECT_EQ(match->turnTimeLeft(), 100);
    EXPECT_TRUE(match->yourTurnLabel->isVisible());
    EXPECT_TRUE(match->isScheduled(&gameScene::runProgress));
    EXPECT_TRUE(match->isScheduled(&gameScene::checkLastMoveDataTime));
    EXPECT_EQ(match->turnTimer->getParent()->getParent(), static_cast<engine::Node*>(match->seatPanels[1]));
    match->movetonextturnwithindex(0);
    EXPECT_FALSE(match->yourTurnLabel->isVisible());
}

// The clock stands at 0 after 100 ticks and nothing is sent yet. The move goes out at -1, and the
// ticks down to -5 must not repeat it. A row of -1 marks it as empty.
TEST_F(OnlineTest, OwnTurnRunningOutSendsExactlyOneEmptyMove) {
    match->movetonextturnwithindex(1);
    ticks(100);
    EXPECT_TRUE(match->moves.empty());
    ticks(5);  // -1 .. -5: one move only, at -1
    ASSERT_EQ(match->moves.size(), 1u);
    EXPECT_EQ(match->moves[0].r, -1);
    EXPECT_EQ(match->moves[0].accountId, "me");
}

// The clock runs well past the point where an own turn would send its empty move. The client stays
// silent because the turn is not its own.
TEST_F(OnlineTest, AnotherSeatsTurnRunningOutSendsNothing) {
    match->movetonextturnwithindex(0);
    ticks(110);
    EXPECT_TRUE(match->moves.empty());
}

TEST_F(OnlineTest, IdleRoomGetsTheIdleMoveAfterFiftySeconds) {
    match->movetonextturnwithindex(0);
    // With the clock stopped, a recorded move can only come from the idle check called below.
    match->unschedule(&gameScene::runProgress);
    // Moves the last move back in time instead of waiting: 51 is just over the limit of fifty
    // seconds.
    match->lastMoveTime -= 51;
    match->checkLastMoveDataTime(15);
    ASSERT_EQ(match->moves.size(), 1u);
    EXPECT_EQ(match->moves[0].r, 100);
    EXPECT_EQ(match->moves[0].c, 100);
    // The idle move carries the account of the seat on move, here the other player's, although the
    // local client sends it.
    EXPECT_EQ(match->moves[0].accountId, "peer");
}

// The pot of 4000 is added to the stored 48000, giving 52000. The call also empties the pot and
// ends the game, so the second call finds no running game and must leave the chips alone.
TEST_F(OnlineTest, WalkOverPaysThePotToTheLocalPlayer) {
    match->pot = 4000;
    match->winnerIndex = 1;
    storage.set(SettingsKeys::availablechips, 48000);
    match->loadwinnerPlayerView(0, false);
    EXPECT_EQ(storage.get(SettingsKeys::availablechips), 52000);
    EXPECT_EQ(storage.get(SettingsKeys::playergamewin), 1);
    EXPECT_EQ(match->pot, 0);
    EXPECT_FALSE(match->gameRunning);
    EXPECT_NE(match->getChildByTag(gameScene::kTagFireworks), nullptr);
    match->loadwinnerPlayerView(0, false);  // only while a game runs
    EXPECT_EQ(storage.get(SettingsKeys::availablechips), 52000);
}

TEST_F(OnlineTest, ServerGameOverPaysTheWinnerOnly) {
    struct Case {
        const char* id;
        int winner;
        int chips;
        int wins;
    };
    const Case cases[] = {{"we win", 1, 44000, 1}, {"the peer wins", 0, 40000, 0}};
    for (const Case& c : cases) {
        storage.set(SettingsKeys::availablechips, 40000);
        storage.set(SettingsKeys::playergamewin, 0);
        // Every game-over ends the game and empties the pot, so both are set again for each case.
        // Only a win by seat 1, the local player, raises the stored chips from 40000 to 44000.
        match->gameRunning = true;
        match->pot = 4000;
        match->systemGameOver(c.winner, 0);
        EXPECT_EQ(storage.get(SettingsKeys::availablechips), c.chips) << c.id;
        EXPECT_EQ(storage.get(SettingsKeys::playergamewin), c.wins) << c.id;
        EXPECT_EQ(match->pot, 0) << c.id;
        EXPECT_FALSE(match->gameRunning) << c.id;
        match->removeParticalEffect();
    }
}

TEST_F(OnlineTest, LostConnectionLeavesTheNoticeAndSignsOut) {
    connection(false, false);
    match->checkInternetConnection(12);
    EXPECT_TRUE(match->showAdsOnDisconnect);
    // The notice is handed on through the settings rather than shown on this scene. 168 goes with
    // a lost connection; a removal for skipped turns leaves 166.
    EXPECT_EQ(storage.get(SettingsKeys::tag), 168);
    EXPECT_EQ(storage.get(SettingsKeys::msg), "You are disconnected \n due to internet lost.");
    EXPECT_TRUE(storage.get(SettingsKeys::singout));
    EXPECT_EQ(adverts.listener, nullptr);
}

// A first answer of true and a second of false leads to the other message. The stored 10000 grows
// by entryFee only while entryFeeHeld is set; without a paid fee there is nothing to give back.
TEST_F(OnlineTest, SlowConnectionRefundsOnlyAFeeThatWasPaid) {
    for (bool paid : {false, true}) {
        SCOPED_TRACE(paid ? "fee paid" : "no fee paid");
        storage.set(SettingsKeys::availablechips, 10000);
        match->entryFeeHeld = paid;
        connection(true, false);
        match->checkInternetConnection(12);
        EXPECT_EQ(storage.get(SettingsKeys::availablechips), paid ? 10000 + match->entryFee : 10000);
        EXPECT_EQ(storage.get(SettingsKeys::msg),
                  "gridlark may not be  \n connected to internet \n properly. please restart \n this game again.");
        EXPECT_TRUE(storage.get(SettingsKeys::singout));
    }
}

// Both answers are good here, yet the check still signs out, because the layer shows that the
// connection was gone in between. The message is the same as for a lost connection.
TEST_F(OnlineTest, ConnectionBackAfterTheNoInternetLayerSignsOut) {
    match->onInternetReachable(false);
    ASSERT_NE(match->getChildByTag(gameScene::kTagNoInternet), nullptr);
    match->onInternetReachable(false);  // one layer at most
    int layers = 0;
    for (engine::Node* child : match->getChildren()) layers += child->getTag() == gameScene::kTagNoInternet;
    EXPECT_EQ(layers, 1);
    connection(true, true);
    match->checkInternetConnection(12);
    EXPECT_EQ(match->getChildByTag(gameScene::kTagNoInternet), nullptr);
    EXPECT_TRUE(storage.get(SettingsKeys::singout));
    EXPECT_EQ(storage.get(SettingsKeys::msg), "You are disconnected \n due to internet lost.");
}

TEST_F(OnlineTest, GoodConnectionWithoutTheLayerChangesNothing) {
    connection(true, true);
    match->checkInternetConnection(12);
    EXPECT_FALSE(match->showAdsOnDisconnect);
    EXPECT_FALSE(storage.get(SettingsKeys::singout));
}

// No answers are queued and no Java method is registered, so the check has to fall back on its
// default and behave as it does with two good answers.
TEST_F(OnlineTest, MissingJavaMethodIsReadAsAFastConnection) {
    match->checkInternetConnection(12);
    EXPECT_FALSE(match->showAdsOnDisconnect);
    EXPECT_FALSE(storage.get(SettingsKeys::singout));
}

TEST_F(OnlineTest, ConnectionFailedAlertLeadsToTheMenu) {
    engine::Scene* menu = nullptr;
    // The factory stores the new scene in the local variable, so the test can compare the running
    // scene with the very object that was made.
    gameScene::setMenuSceneFactory([&menu] { return menu = engine::Scene::create(); });
    match->renderAlertLayout("Gridlark", "Connection to the server is failed.", false, gameScene::kAlertConnectionFailed);
    frame(0.25f);
    tap(match->getChildByTag(gameScene::kTagAlert)->getChildByTag(gameScene::kTagAlertBox)->getChildByName("alert-ok"));
    frame(0);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menu);
    // The factory is static and holds a reference to a local variable of this test, so it must not
    // outlive it.
    gameScene::setMenuSceneFactory(nullptr);
}

// Five calls take the count from 5 to 0. The sixth finds it at 0, starts it over, which leaves 4,
// and takes ticktock off the schedule.
TEST_F(OnlineTest, StartCountAsksForTheGameAfterFiveTicks) {
    match->gameRunning = false;
    match->startCountdown = 5;
    for (int i = 0; i < 5; ++i) match->ticktock(1);
    EXPECT_EQ(match->startCountdown, 0);
    // Scheduled only now, since the calls above are made by hand. Without it the last check would
    // pass even if ticktock never removed itself.
    match->schedule(&gameScene::ticktock, 1.0f);
    match->ticktock(1);
    EXPECT_EQ(match->startCountdown, 4);
    EXPECT_FALSE(match->isScheduled(&gameScene::ticktock));
}

}  // namespace matchtest
