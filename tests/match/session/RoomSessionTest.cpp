// Getting into a room: connect results, join and create, subscriptions, the live room load and
// the start notice, with the client's answers fed by hand.
#include "harness/OnlineTable.h"

namespace matchtest {
namespace {

using GridlarkGame::liveroom_struct;
using GridlarkGame::room_struct;

// Calls the client's callbacks on a live gameScene directly and checks what the scene stored,
// requested, scheduled and showed. The tests follow the way into a match: connect, join or create,
// subscribe, live room, count-down, start notice, and then the ways out of it. Requests are
// counted by number, 6 for creating a room and 10 for the live room. LiveBoard seats two players
// first and loads boards through loadGameFromServer, while Disconnection swaps in scene factories
// that record where the scene went and have to be cleared again.
class RoomSession : public OnlineSceneTest {};

TEST_F(RoomSession, BadRequestFourTimesGivesThreeReconnectsThenTheAlert) {
    open();
    // An empty login name makes every connect answer 4 at once, so one answer starts the chain.
    scene->currentPlayer.userName.clear();
    scene->onConnectDone(GridlarkGame::RESULT_BAD_REQUEST);
    // The answer fed in starts the first retry, the next two answers start the second and third,
    // and the fourth finds the count at 3 and raises the alert.
    EXPECT_EQ(scene->connectRetries, 3);
    ASSERT_TRUE(shown(gameScene::kTagAlert));
    EXPECT_NE(findTag(scene->getChildByTag(gameScene::kTagAlert), gameScene::kAlertConnectionFailed), nullptr);
    EXPECT_TRUE(hasText(scene, "Connection to the server is failed."));
}

// A login the server refuses (the account is bound to another device, say) gets no other answer:
// the player is told instead of being left on "Loading...".
TEST_F(RoomSession, ARefusedLoginEndsInAnAlertNotAnEndlessWait) {
    open();
    for (int refusal : {1, 2, 3}) {
        // Takes away the alert of the previous round, which would otherwise satisfy the check for
        // this one.
        scene->removeChildByTag(gameScene::kTagAlert);
        // Shown on purpose, so that finding it hidden below proves the refusal hid it.
        if (scene->loadingLayer) scene->loadingLayer->setVisible(true);
        scene->onConnectDone(refusal);
        ASSERT_TRUE(shown(gameScene::kTagAlert)) << refusal;
        EXPECT_TRUE(hasText(scene, "The server did not accept \n this player's login.")) << refusal;
        EXPECT_FALSE(scene->loadingLayer && scene->loadingLayer->isVisible()) << refusal;
    }
}

TEST_F(RoomSession, AJoinWithoutAWaitingRoomCreatesOneAndAnEmptyIdFails) {
    open();
    // An empty room id means two things, told apart by the result code: with 1 no room was waiting
    // and one is created, with 0 the join claims success without naming a room and ends in the
    // alert.
    scene->onJoinRoomDone(roomRecord("", 2, 1));
    EXPECT_EQ(requests(6), 1);  // createTurnRoom
    EXPECT_FALSE(shown(gameScene::kTagAlert));
    scene->onJoinRoomDone(roomRecord("", 2, 0));
    EXPECT_TRUE(shown(gameScene::kTagAlert));
}

TEST_F(RoomSession, AMatchedRoomIsSubscribedAndRemembered) {
    open();
    scene->onJoinRoomDone(roomRecord("R9", 2, 0));
    EXPECT_EQ(scene->room.roomId, "R9");
    // The id goes to the settings as well as to the scene's own room record.
    EXPECT_EQ(storage.get(SettingsKeys::roomid), "R9");
}

TEST_F(RoomSession, TheSecondSubscriptionDoesNotAskForTheLiveRoomAgain) {
    open();
    // Our own subscription is what triggers the request for the live room, and the seats, ours
    // included, come from its answer.
    scene->onSubscribeRoomDone(roomRecord(), seat(kMe, "Ana"));
    EXPECT_EQ(requests(10), 1);
    EXPECT_TRUE(scene->players.empty());  // our own subscription only logs
    scene->onSubscribeRoomDone(roomRecord(), seat(kBen, "Ben"));
    EXPECT_EQ(requests(10), 1);
    // Ben takes index 0 because our own subscription seated nobody; the order of seats is settled
    // only by the live room.
    ASSERT_EQ(scene->players.size(), 1u);
    EXPECT_EQ(scene->players[0].name, "Ben");
    EXPECT_EQ(toastText(), "Ben has joined the Room.");
}

TEST_F(RoomSession, AFailedSubscriptionSeatsNobody) {
    open();
    // A failed subscription carries an empty player record, which must neither fill a seat nor set
    // off the live room request.
    scene->onSubscribeRoomDone(roomRecord("R1", 2, GridlarkGame::RESULT_CONNECTION_ERROR), GridlarkGame::player_struct{});
    EXPECT_TRUE(scene->players.empty());
    EXPECT_EQ(requests(10), 0);
    EXPECT_EQ(logged("onSubscribeRoomDone .. FAILED"), 1);
}

TEST_F(RoomSession, SubscriptionsBeyondTheTableSizeAreIgnored) {
    open(2);
    // Marks the live room as already asked for, so the subscriptions below are handled as those of
    // later arrivals.
    scene->liveRoomRequested = true;
    scene->onSubscribeRoomDone(roomRecord(), seat(kBen, "Ben"));
    scene->onSubscribeRoomDone(roomRecord(), seat(kCy, "Cy"));
    // Ben and Cy already fill both seats of this table, so the third arrival is dropped.
    scene->onSubscribeRoomDone(roomRecord(), seat(kDee, "Dee"));
    EXPECT_EQ(scene->players.size(), 2u);
}

TEST_F(RoomSession, AnEmptyNameJoinsAsUser) {
    open();
    scene->liveRoomRequested = true;
    scene->onSubscribeRoomDone(roomRecord(), seat(kBen, ""));
    EXPECT_EQ(toastText(), "User has joined the Room.");
}

TEST_F(RoomSession, ALiveRoomWithUsSecondSetsOurSeatAndStartsTheCountdown) {
    open();
    // Seats follow the order of the room's list, so Ana in second place gets index 1.
    scene->onGetLiveRoomInfoDone(liveRoom({seat(kBen, "Ben"), seat(kMe, "Ana")}));
    EXPECT_EQ(scene->mySeatIndex, 1);
    ASSERT_EQ(scene->players.size(), 2u);
    EXPECT_EQ(panelTitle(0, gameScene::kTagSeatName), "Ben");
    EXPECT_EQ(panelTitle(1, gameScene::kTagSeatName), "Ana");
    EXPECT_TRUE(scene->isScheduled(&gameScene::ticktock));
    // The system player's schedule is set even with two seats filled; whether the local player is
    // alone is decided when it fires.
    EXPECT_TRUE(scene->isScheduled(&gameScene::manuallyAddVirtualPlayer));
    // Covers the whole count-down but stays below the 8 s of the system player's schedule, which
    // therefore has no part in the result.
    seconds(6.5f);
    EXPECT_EQ(startRequests(), 1);  // the count-down ends in the start request
}

// The server could not take the start just now ("try again", 4): the scene asks again a little
// later, unless the game started meanwhile; any other answer is not asked again.
TEST_F(RoomSession, AStartTheServerCouldNotTakeNowIsAskedAgain) {
    struct Case {
        int result;
        bool startedMeanwhile;
        int askedAgain;
    } cases[] = {
        {GridlarkGame::RESULT_BAD_REQUEST, false, 1},
        {GridlarkGame::RESULT_BAD_REQUEST, true, 0},
        {GridlarkGame::RESULT_REFUSED, false, 0},
    };
    for (const Case& c : cases) {
        open();
        seatPlayers({seat(kBen, "Ben"), seat(kMe, "Ana")});
        scene->unschedule(&gameScene::ticktock);
        const int before = startRequests();
        scene->gameScene::onStartGameDone(c.result);
        scene->gameRunning = c.startedMeanwhile;
        seconds(2.5f);
        EXPECT_EQ(startRequests() - before, c.askedAgain) << c.result << (c.startedMeanwhile ? " started" : "");
    }
}

TEST_F(RoomSession, ALiveRoomAboveTheMinimumCountsDownButARunningOneDoesNot) {
    open(4);
    scene->onGetLiveRoomInfoDone(liveRoom({seat(kBen, "Ben"), seat(kCy, "Cy"), seat(kMe, "Ana")}));
    EXPECT_TRUE(scene->isScheduled(&gameScene::ticktock));
    // The first live room left the count-down running. Without this the last check would see that
    // old schedule and not the effect of the second room.
    scene->unschedule(&gameScene::ticktock);
    scene->onGetLiveRoomInfoDone(liveRoom({seat(kBen, "Ben"), seat(kCy, "Cy"), seat(kMe, "Ana")}, true));
    EXPECT_FALSE(scene->isScheduled(&gameScene::ticktock));
}

TEST_F(RoomSession, ALiveRoomAloneWaits) {
    open();
    // One seat is below the minimum for a start, so no count-down may begin.
    scene->onGetLiveRoomInfoDone(liveRoom({seat(kMe, "Ana")}));
    EXPECT_EQ(scene->mySeatIndex, 0);
    EXPECT_FALSE(scene->isScheduled(&gameScene::ticktock));
}

TEST_F(RoomSession, ARunningRoomWithMoreThanTwoSeatsSaysWaitAndDropsTheSearchScreen) {
    open(4);
    // Puts the search screen up first; otherwise its absence at the end would prove nothing.
    ensureSearchScreen();
    scene->onGetLiveRoomInfoDone(liveRoom({seat(kBen, "Ben"), seat(kCy, "Cy"), seat(kMe, "Ana")}, true));
    EXPECT_EQ(toastText(), "Wait until new Game starts.");
    EXPECT_EQ(scene->getChildByTag(gameScene::kTagSearchScreen), nullptr);
    EXPECT_EQ(scene->room.isActive, 1);
}

// ------------------------------------------------------------------ the board from a live room

class LiveBoard : public OnlineSceneTest {
protected:
    void SetUp() override {
        OnlineSceneTest::SetUp();
        open();
        // Fills the seat list directly, because the loader needs to know how many seats there are
        // to take over scores and to judge box owners. Ben is seat 0 and Ana seat 1.
        scene->players = {scene->convertPlayerStructToClass(seat(kBen, "Ben")),
                          scene->convertPlayerStructToClass(seat(kMe, "Ana"))};
    }
    // Matrices at their full size for 4 rows of 7 boxes, with no line drawn: 5 by 7 horizontal
    // lines and 4 by 8 vertical ones. An owner of -1 means that nobody holds the box.
    static liveroom_struct fullBoard() {
        liveroom_struct lr;
        lr.boardH.assign(5, std::vector<bool>(7, false));
        lr.boardV.assign(4, std::vector<bool>(8, false));
        lr.box.assign(4, std::vector<int>(7, 0));
        lr.owner.assign(4, std::vector<int>(7, -1));
        lr.score = {0, 0};
        return lr;
    }
    // A box without a node counts as not shown, the same as a hidden one.
    bool boxShown(int r, int c) const {
        engine::Node* box = scene->boardLayout->getChildByName(gameScene::generateBoxName(r, c));
        return box && box->isVisible();
    }
};

TEST_F(LiveBoard, ADrawnLineIsCopiedAndDrawnWithoutCreditingABox) {
    liveroom_struct lr = fullBoard();
    lr.boardH[0][0] = true;
    lr.box[0][0] = 1;
    scene->loadGameFromServer(lr);
    EXPECT_EQ(scene->hedge[0][0], 1);
    EXPECT_EQ(scene->boxSides[0][0], 1);
    // Loading copies the state as it is and must not score it like a move.
    EXPECT_EQ(scene->scores[0] + scene->scores[1], 0);
    EXPECT_EQ(drawnLines(), 1);
}

TEST_F(LiveBoard, ShortOrMissingMatricesLoadWhatIsThere) {
    struct Case {
        const char* id;
        // Sizes of the two line matrices as received; the board itself takes 5 by 7 and 4 by 8.
        size_t hRows, hCols, vRows, vCols;
    } cases[] = {{"none", 0, 0, 0, 0}, {"short rows", 2, 7, 1, 8}, {"short columns", 5, 3, 4, 2}, {"long", 9, 12, 7, 12}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        liveroom_struct lr;
        lr.boardH.assign(k.hRows, std::vector<bool>(k.hCols, true));
        lr.boardV.assign(k.vRows, std::vector<bool>(k.vCols, true));
        // One score for two seats: seat 0 takes the 3 and seat 1 has to fall back to 0. The box
        // and owner matrices stay empty in every round.
        lr.score = {3};
        // The same scene is loaded four times, so each load must replace the board. Lines left
        // from "short rows" would raise the 15 horizontal lines expected for "short columns" to
        // 23.
        scene->loadGameFromServer(lr);
        int h = 0, v = 0;
        for (int r = 0; r <= 4; ++r)
            for (int c = 0; c < 7; ++c) h += scene->hedge[r][c];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c <= 7; ++c) v += scene->vedge[r][c];
        // The overlap of what was sent and what the board holds: "short columns" gives 5 x 3 = 15
        // and "long", 9 by 12, is cut to 5 x 7 = 35.
        EXPECT_EQ(h, static_cast<int>(std::min<size_t>(k.hRows, 5) * std::min<size_t>(k.hCols, 7)));
        EXPECT_EQ(v, static_cast<int>(std::min<size_t>(k.vRows, 4) * std::min<size_t>(k.vCols, 8)));
        EXPECT_EQ(scene->scores[0], 3);
        EXPECT_EQ(scene->scores[1], 0);
    }
}

TEST_F(LiveBoard, OnlyABoxOwnedByASeatIsShown) {
    liveroom_struct lr = fullBoard();
    // All four boxes are closed, so only the owner decides which one is shown.
    lr.box[0][0] = lr.box[0][1] = lr.box[0][2] = lr.box[0][3] = 4;
    lr.owner[0][0] = 1;
    lr.owner[0][1] = -1;
    lr.owner[0][2] = 2;  // no such seat
    // Far outside the two seats, so the owner has to be checked before it is used as an index.
    lr.owner[0][3] = 99;
    scene->loadGameFromServer(lr);
    EXPECT_TRUE(boxShown(0, 0));
    EXPECT_FALSE(boxShown(0, 1));
    EXPECT_FALSE(boxShown(0, 2));
    EXPECT_FALSE(boxShown(0, 3));
}

// ------------------------------------------------------------------ start and disconnection

TEST_F(RoomSession, AStartForAnotherSeatLeavesYourTurnHidden) {
    open();
    ensureSearchScreen();
    seatPlayers({seat(kMe, "Ana"), seat(kBen, "Ben")});
    // The turn goes to seat 1, Ben, while we sit in seat 0.
    scene->onGameStarted(kBen, "R1", kBen, 1);
    EXPECT_EQ(scene->getChildByTag(gameScene::kTagSearchScreen), nullptr);
    // The guard keeps back() from being called on an empty list, which would be undefined.
    EXPECT_EQ(adverts.shown.empty() ? "" : adverts.shown.back(), std::string("home"));
    EXPECT_EQ(scene->room.isActive, 1);
    EXPECT_EQ(scene->activePlayerCount, 2);
    EXPECT_FALSE(scene->yourTurnLabel->isVisible());
}

TEST_F(RoomSession, AStartForOurSeatShowsYourTurn) {
    open();
    seatPlayers({seat(kMe, "Ana"), seat(kBen, "Ben")});
    scene->onGameStarted(kMe, "R1", kMe, 0);
    EXPECT_FALSE(scene->yourTurnLabel->isVisible());  // not during the count-down
    // Runs the count-down to its end, with a limit so that a start that never comes fails at the
    // assertion below.
    for (int i = 0; i < 100 && !scene->gameRunning; ++i) ticks(1);
    ASSERT_TRUE(scene->gameRunning);
    EXPECT_TRUE(scene->yourTurnLabel->isVisible());
}

class Disconnection : public RoomSession {
protected:
    // The factories are static and hold lambdas that capture this fixture. They must be emptied
    // before it is destroyed, or a later test would call into a dead object.
    void TearDown() override {
        gameScene::setMenuSceneFactory({});
        gameScene::setNoticeSceneFactory({});
        RoomSession::TearDown();
    }
    // Installs both factories, reports a disconnection and returns the name of the one the scene
    // used. Whatever should influence the choice has to happen before this call.
    std::string wentTo() {
        gameScene::setMenuSceneFactory([this] { went = "menu"; return engine::Scene::create(); });
        gameScene::setNoticeSceneFactory([this] { went = "notice"; return engine::Scene::create(); });
        scene->onDisconnectDone(0);
        return went;
    }
    // Stays empty until a factory is called, so an empty value means that no scene was chosen.
    std::string went;
};

TEST_F(Disconnection, AfterARemovalLeadsToTheNotice) {
    open();
    // The id that leaves is our own. The notice text and the signed-out flag are stored right
    // away, but the change of scene comes only with the disconnection.
    scene->onSignOutFromRoomDone(liveRoom({seat(kBen, "Ben")}), kMe, "Ana", 2);
    EXPECT_EQ(storage.get(SettingsKeys::tag), 166);
    EXPECT_EQ(storage.get(SettingsKeys::msg), "Sorry! You have skipped two or \n more turn.You are disconnected.");
    EXPECT_TRUE(storage.get(SettingsKeys::singout));
    EXPECT_EQ(wentTo(), "notice");
}

TEST_F(Disconnection, OtherwiseLeadsToTheMenu) {
    open();
    // Nothing has been stored about a removal, so the same disconnection leads elsewhere.
    EXPECT_EQ(wentTo(), "menu");
}

TEST_F(Disconnection, ALostSessionIsTriedAgainAndGivenUpAfterThreeAttempts) {
    open();
    gameScene::setMenuSceneFactory([this] { went = "menu"; return engine::Scene::create(); });
    scene->onConnectDone(GridlarkGame::RESULT_CONNECTION_ERROR_RECOVERABLE);
    EXPECT_TRUE(scene->isScheduled(&gameScene::recoverLostSession));
    EXPECT_FALSE(shown(gameScene::kTagAlert));
    // Set by hand to skip the growing delays between the logins; the next call finds the attempts
    // used up.
    scene->recoveryAttempts = 3;  // three logins again have failed
    scene->recoverLostSession(0);
    // No game has started here. In a running match the same giving up ends in the notice, as
    // RecoveryTest.cpp checks.
    EXPECT_EQ(went, "menu");
    EXPECT_TRUE(storage.get(SettingsKeys::singout));
}

TEST_F(RoomSession, AnUnreachableServerShowsTheAlertWhateverTheLastMatchLeftBehind) {
    open();
    storage.set(SettingsKeys::singout, true);  // the previous match ended signed out
    scene->onConnectDone(GridlarkGame::RESULT_CONNECTION_ERROR);
    EXPECT_TRUE(shown(gameScene::kTagAlert));
    EXPECT_TRUE(hasText(scene, "Connection to the server is failed."));
    EXPECT_FALSE(scene->loadingLayer && scene->loadingLayer->isVisible());
}

// A dead scene reached by a callback would go on to a scene of its own (and read freed memory).
TEST_F(Disconnection, AClientCallbackAfterTheSceneHasGoneReachesNobody) {
    open();
    gameScene::setMenuSceneFactory([this] { went = "menu"; return engine::Scene::create(); });
    gameScene::setNoticeSceneFactory([this] { went = "notice"; return engine::Scene::create(); });
    engine::Scene* next = engine::Scene::create();
    // The director changes scenes on a later frame, so frames have to run before the old scene is
    // gone.
    engine::Director::getInstance()->replaceScene(next);
    frame(0);
    frame(0);  // the match scene has left the stage and been released
    // The fixture's pointer would dangle from here on.
    scene = nullptr;
    // Only what is logged after the scene has gone may count below.
    logLines.clear();
    GridlarkGame::Client::getInstance()->disconnect();  // answers onDisconnectDone at once
    GridlarkGame::Client::getInstance()->sendMove("H-0-0", "R1", kMe);
    EXPECT_EQ(went, "") << "the gone scene chose a next scene";
    // A scene waiting to be shown would mean that some callback had still asked for a change.
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), next);
    EXPECT_EQ(logged("CONNECTION ERROR.....onSendMoveDone"), 0) << "the move's answer reached the gone scene";
}

TEST_F(RoomSession, TheServerAddressComesFromTheSettings) {
    open();
    storage.set(SettingsKeys::serverhost, "127.0.0.1");
    storage.set(SettingsKeys::serverport, 3456);
    scene->applyServerAddress();
    EXPECT_EQ(GridlarkGame::Client::getInstance()->getHost(), "127.0.0.1");
    EXPECT_EQ(GridlarkGame::Client::getInstance()->getPort(), 3456);
    storage.set(SettingsKeys::serverport, 0);  // not given: the standard port
    scene->applyServerAddress();
    EXPECT_EQ(GridlarkGame::Client::getInstance()->getPort(), 3000);
}

TEST_F(RoomSession, WithALookUpTheHostIsAskedForTheMatchsPoolOnTheSamePort) {
    open();
    storage.setValueForKey("serverhost", "10.0.0.1");  // the look-up wins over a fixed host
    storage.setIntegerForKey("serverport", 3456);
    storage.setValueForKey("lookupurl", "http://127.0.0.1:8080/");
    struct Case { const char* id; int fee; int seats; } cases[] = {{"two seats", 1000, 2}, {"four seats", 10000, 4}};
    for (const auto& c : cases) {
        // The fee is read from the scene and the number of seats from the settings, so each round
        // changes both places before the address is applied.
        scene->entryFee = c.fee;
        storage.setIntegerForKey("maximamPlayer", c.seats);
        scene->applyServerAddress();
        GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
        EXPECT_EQ(client->getHost(), "") << c.id << ": an empty host is looked up";
        EXPECT_EQ(client->getPort(), 3456) << c.id;
        // The pool is named after fee and seats, so a fee of 1000 with two seats gives "1000x2"
        // and the second case "10000x4".
        EXPECT_EQ(client->getGeo(), std::to_string(c.fee) + "x" + std::to_string(c.seats)) << c.id;
        EXPECT_EQ(client->getLookupUrl(), "http://127.0.0.1:8080/") << c.id;
    }
    storage.setValueForKey("lookupurl", "");  // off again: the fixed host
    scene->applyServerAddress();
    // The fixed host was still in the settings all along; the look-up only took precedence over
    // it.
    EXPECT_EQ(GridlarkGame::Client::getInstance()->getHost(), "10.0.0.1");
}

TEST_F(RoomSession, TheLiveRoomEndsTheWaitingIndicator) {
    open();
    ASSERT_NE(scene->loadingLayer, nullptr);
    // Made visible by hand, so that the live room's answer is what hides it.
    scene->loadingLayer->setVisible(true);
    scene->onGetLiveRoomInfoDone(liveRoom({seat(kMe, "Ana")}));
    EXPECT_FALSE(scene->loadingLayer->isVisible());
}

}  // namespace
}  // namespace matchtest
