// A session lost in the middle of a match: the board is covered and takes no lines while the
// client logs in again, the live room then rebuilds the game as the server has it, and a seat
// that cannot be had back ends in the notice that the connection was lost. Also the room's
// playing flag, which the end of a game clears so a departure can start the next one.
#include "harness/OnlineTable.h"

#include "engine/Clock.h"

#include <functional>

namespace matchtest {
namespace {

class Recovery : public OnlineSceneTest {
protected:
    void SetUp() override {
        OnlineSceneTest::SetUp();
        gameScene::setMenuSceneFactory([this] { went = "menu"; return engine::Scene::create(); });
        gameScene::setNoticeSceneFactory([this] { went = "notice"; return engine::Scene::create(); });
        open();
        startGame({seat(kMe, "Ana"), seat(kBen, "Ben")});  // our seat 0 is on move
    }
    void TearDown() override {
        gameScene::setMenuSceneFactory({});
        gameScene::setNoticeSceneFactory({});
        OnlineSceneTest::TearDown();
    }

    engine::ui::Button* line(const std::string& name) const {
        return dynamic_cast<engine::ui::Button*>(scene->boardLayout->getChildByName(name));
    }
    static void tapLine(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size size = node->getContentSize();
        const engine::Vec2 p = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouch(engine::EventTouch::EventCode::BEGAN, 1, p);
        events->dispatchTouch(engine::EventTouch::EventCode::ENDED, 1, p);
    }

    // The room as the server has it after Ben drew V-1-4 and H-2-3 while we were away.
    GridlarkGame::liveroom_struct roomAfterAway(int turn) {
        GridlarkGame::liveroom_struct lr = liveRoom({seat(kMe, "Ana"), seat(kBen, "Ben")}, true);
        lr.turnIndex = turn;
        lr.boardH.assign(5, std::vector<bool>(7, false));
        lr.boardV.assign(4, std::vector<bool>(8, false));
        lr.boardH[2][3] = true;
        lr.boardV[1][4] = true;
        lr.boardHSeat.assign(5, std::vector<int>(7, -1));
        lr.boardVSeat.assign(4, std::vector<int>(8, -1));
        lr.boardHSeat[2][3] = 1;
        lr.boardVSeat[1][4] = 1;
        lr.box.assign(4, std::vector<int>(7, 0));
        lr.box[1][3] = 1;
        lr.box[1][4] = 1;
        lr.box[2][3] = 1;
        lr.owner.assign(4, std::vector<int>(7, -1));
        lr.score = {0, 0};
        return lr;
    }

    std::string went;
};

TEST_F(Recovery, WhileAwayTheBoardIsCoveredAndTakesNoLine) {
    struct Case { const char* id; bool lost; int drawn; int sends; } cases[] = {
        {"connected", false, 1, 1},
        {"reconnecting", true, 0, 0},
    };
    for (const auto& c : cases) {
        if (c.lost) {
            scene->onConnectDone(GridlarkGame::RESULT_CONNECTION_ERROR_RECOVERABLE);
            EXPECT_TRUE(shown(gameScene::kTagReconnecting)) << c.id;
            EXPECT_TRUE(hasText(scene->getChildByTag(gameScene::kTagReconnecting), "Reconnecting...")) << c.id;
            EXPECT_TRUE(scene->isScheduled(&gameScene::recoverLostSession)) << c.id;
            EXPECT_FALSE(scene->isScheduled(&gameScene::runProgress)) << c.id << ": no turn runs out unseen";
        }
        logLines.clear();
        scene->movePending = false;
        scene->matchState.setMover(scene->mySeatIndex);
        const int before = drawnLines();
        tapLine(line(c.lost ? "H-1-1" : "H-0-0"));
        EXPECT_EQ(drawnLines() - before, c.drawn) << c.id;
        EXPECT_EQ(moveRequests(), c.sends) << c.id;
    }
}

TEST_F(Recovery, TheLiveRoomRebuildsTheGameAfterTheLoginIsBack) {
    tapLine(line("H-0-0"));  // drawn here, sent into a connection that is already gone
    ASSERT_EQ(scene->hedge[0][0], 1);
    scene->onConnectDone(GridlarkGame::RESULT_CONNECTION_ERROR_RECOVERABLE);
    logLines.clear();
    scene->onConnectDone(GridlarkGame::RESULT_SUCCESS_RECOVERED);
    EXPECT_EQ(requests(10), 1) << "the live room is asked for once";
    EXPECT_TRUE(shown(gameScene::kTagReconnecting)) << "covered until the room has answered";

    scene->onGetLiveRoomInfoDone(roomAfterAway(1));
    EXPECT_FALSE(scene->getChildByTag(gameScene::kTagReconnecting));
    EXPECT_EQ(scene->hedge[0][0], 0) << "the line the server never saw is gone";
    EXPECT_EQ(scene->hedge[2][3], 1);
    EXPECT_EQ(scene->vedge[1][4], 1);
    EXPECT_EQ(scene->boxSides[1][4], 1);
    EXPECT_EQ(drawnLines(), 2);
    EXPECT_TRUE(line("H-0-0")->isTouchEnabled()) << "an undone line can be drawn again";
    EXPECT_FALSE(line("H-2-3")->isTouchEnabled());
    EXPECT_EQ(scene->turnIndex, 1);
    EXPECT_TRUE(scene->gameRunning);
    EXPECT_FALSE(scene->movePending);
    EXPECT_TRUE(scene->isScheduled(&gameScene::runProgress)) << "the turn clock runs again";

    // A move that was in the room already arrives once more: nothing changes, not even the turn.
    scene->onMoveCompleted(move(kBen, "V-1-4", 0));
    EXPECT_EQ(drawnLines(), 2);
    EXPECT_EQ(scene->boxSides[1][4], 1);
    EXPECT_EQ(scene->turnIndex, 1);
}

// Every line keeps the colour of the seat that drew it, as on the screens that stayed; a seat
// the room does not name (an older server, a seat that left, a number past the seats) takes
// seat 0's.
TEST_F(Recovery, AfterTheResyncEachLineHasTheColourOfTheSeatThatDrewIt) {
    using Matrix = std::vector<std::vector<int>>;
    struct Case { const char* id; std::function<void(GridlarkGame::liveroom_struct&)> edit; int h23, v14; } cases[] = {
        {"Ben drew both", [](auto&) {}, 1, 1},
        {"one each", [](auto& lr) { lr.boardHSeat[2][3] = 0; }, 0, 1},
        {"an older server names nobody", [](auto& lr) { lr.boardHSeat.clear(); lr.boardVSeat.clear(); }, 0, 0},
        {"a seat that left", [](auto& lr) { lr.boardVSeat[1][4] = -1; }, 1, 0},
        {"past the room's seats", [](auto& lr) { lr.boardHSeat[2][3] = 2; lr.boardVSeat[1][4] = 3; }, 0, 0},
        {"short rows", [](auto& lr) { lr.boardHSeat = Matrix(3, {1, 1}); lr.boardVSeat = Matrix{{1}, {1, 1, 1, 1, 1}}; }, 0, 1},
    };
    for (const auto& c : cases) {
        scene->onConnectDone(GridlarkGame::RESULT_CONNECTION_ERROR_RECOVERABLE);
        scene->onConnectDone(GridlarkGame::RESULT_SUCCESS_RECOVERED);
        GridlarkGame::liveroom_struct lr = roomAfterAway(1);
        c.edit(lr);
        scene->onGetLiveRoomInfoDone(lr);
        ASSERT_EQ(drawnLines(), 2) << c.id;
        EXPECT_EQ(line("H-2-3")->getColor(), gameScene::seatColour(c.h23)) << c.id;
        EXPECT_EQ(line("V-1-4")->getColor(), gameScene::seatColour(c.v14)) << c.id;
    }
}

// The server's clock ran on while we were away: ours restarts with no more time than it allows,
// in whole ticks (the clock's empty move at -1 needs them), and never with more than a turn.
TEST_F(Recovery, TheTurnClockRestartsFromTheTimeTheServerStillAllows) {
    struct Case { const char* id; int msLeft; float ticks; } cases[] = {
        {"4.37 s left", 4370, 43},
        {"none left", 0, 0},
        {"more than a turn", 14000, 100},
        {"the room did not say", -1, 100},
    };
    for (const auto& c : cases) {
        scene->onConnectDone(GridlarkGame::RESULT_CONNECTION_ERROR_RECOVERABLE);
        scene->onConnectDone(GridlarkGame::RESULT_SUCCESS_RECOVERED);
        GridlarkGame::liveroom_struct lr = roomAfterAway(0);
        lr.turnMsLeft = c.msLeft;
        scene->onGetLiveRoomInfoDone(lr);
        EXPECT_EQ(scene->turnTimeLeft(), c.ticks) << c.id;
        EXPECT_TRUE(scene->isScheduled(&gameScene::runProgress)) << c.id;
    }
}

TEST_F(Recovery, ARoomWhoseGameEndedWhileWeWereAwayWaitsForTheNextStart) {
    scene->onConnectDone(GridlarkGame::RESULT_CONNECTION_ERROR_RECOVERABLE);
    scene->onConnectDone(GridlarkGame::RESULT_SUCCESS_RECOVERED);
    GridlarkGame::liveroom_struct lr = roomAfterAway(0);
    lr.room.isActive = 0;
    scene->onGetLiveRoomInfoDone(lr);
    EXPECT_FALSE(scene->gameRunning);
    EXPECT_EQ(scene->room.isActive, 0);
    EXPECT_FALSE(scene->isScheduled(&gameScene::runProgress));
    EXPECT_TRUE(scene->isScheduled(&gameScene::ticktock)) << "two seats: the start is counted down";
    EXPECT_FALSE(scene->getChildByTag(gameScene::kTagReconnecting));
}

// Our game ended while we were away and its end notice was lost: the live room shows how, and
// the device settles as it would have. Only a result the room cannot show pays nobody.
struct EndedCase {
    const char* id;
    int ours;    // our boxes on a full board; -1: Ben left, we are the last seat
    int gained;
    int winner;  // -1: not checked
    bool toast;
};

void PrintTo(const EndedCase& c, std::ostream* out) { *out << c.id; }

std::string endedCaseName(const ::testing::TestParamInfo<EndedCase>& info) {
    static const char* const names[] = {"Walkover", "OursOnAFullBoard", "BensOnAFullBoard", "ATie"};
    return names[info.index];
}

class EndedWhileAway : public Recovery, public ::testing::WithParamInterface<EndedCase> {
protected:
    GridlarkGame::liveroom_struct roomOfCase(const EndedCase& c) {
        if (c.ours < 0) return liveRoom({seat(kMe, "Ana")}, false);
        GridlarkGame::liveroom_struct lr = roomAfterAway(0);
        lr.room.isActive = 0;
        for (int b = 0; b < 28; ++b) lr.owner[static_cast<size_t>(b / 7)][static_cast<size_t>(b % 7)] = b < c.ours ? 0 : 1;
        return lr;
    }
};

TEST_P(EndedWhileAway, IsSettledFromTheRoom) {
    const EndedCase& c = GetParam();
    const int chips = storage.get(SettingsKeys::availablechips);
    scene->onConnectDone(GridlarkGame::RESULT_CONNECTION_ERROR_RECOVERABLE);
    scene->onConnectDone(GridlarkGame::RESULT_SUCCESS_RECOVERED);
    scene->onGetLiveRoomInfoDone(roomOfCase(c));
    EXPECT_FALSE(scene->gameRunning) << c.id;
    EXPECT_FALSE(scene->entryFeeHeld) << c.id;
    EXPECT_EQ(storage.get(SettingsKeys::availablechips), chips + c.gained) << c.id;
    if (c.winner >= 0) {
        EXPECT_EQ(scene->winnerIndex, c.winner) << c.id;
    }
    EXPECT_EQ(toastText() == "The game ended while you were away.", c.toast) << c.id;
}

INSTANTIATE_TEST_SUITE_P(Recovery, EndedWhileAway,
                         ::testing::Values(EndedCase{"Ben left: our walk-over", -1, 2000, 0, false},
                                           EndedCase{"full board, ours 15-13", 15, 2000, 0, false},
                                           EndedCase{"full board, Ben's 17-11", 11, 0, 1, false},
                                           EndedCase{"full board, 14-14: the room cannot say", 14, 0, -1, true}),
                         endedCaseName);

TEST_F(Recovery, ASeatThatCannotBeHadBackEndsInTheNotice) {
    struct Case { const char* id; std::function<void(gameScene*)> steps; } cases[] = {
        {"three logins failed", [](gameScene* s) {
             s->recoveryAttempts = 3;
             s->recoverLostSession(0);
         }},
        {"allowance ran out", [](gameScene* s) {
             s->connectionLostAt -= 61;
             s->onConnectDone(GridlarkGame::RESULT_CONNECTION_ERROR_RECOVERABLE);
         }},
        {"recovery refused", [](gameScene* s) { s->onConnectDone(GridlarkGame::RESULT_BAD_REQUEST); }},
        {"server gone", [](gameScene* s) { s->onConnectDone(GridlarkGame::RESULT_CONNECTION_ERROR); }},
        {"login refused", [](gameScene* s) { s->onConnectDone(1); }},
        {"room no longer holds us", [](gameScene* s) {
             s->onConnectDone(GridlarkGame::RESULT_SUCCESS_RECOVERED);
             s->onGetLiveRoomInfoDone(liveRoom({seat(kBen, "Ben")}, true));
         }},
    };
    for (const auto& c : cases) {
        went.clear();
        storage.set(SettingsKeys::singout, false);
        scene->showAdsOnDisconnect = false;
        scene->onConnectDone(GridlarkGame::RESULT_CONNECTION_ERROR_RECOVERABLE);
        ASSERT_TRUE(scene->reconnecting) << c.id;
        c.steps(scene);
        EXPECT_EQ(went, "notice") << c.id;
        EXPECT_NE(storage.get(SettingsKeys::msg).find("connection to the server"), std::string::npos) << c.id;
        EXPECT_TRUE(storage.get(SettingsKeys::singout)) << c.id;
        EXPECT_FALSE(scene->reconnecting) << c.id;
        EXPECT_FALSE(scene->isScheduled(&gameScene::recoverLostSession)) << c.id;
    }
}

// Logged in again, but the live room never comes: the covered board is not left up for ever.
TEST_F(Recovery, ALoginAgainThatTheRoomNeverAnswersEndsInTheNotice) {
    scene->onConnectDone(GridlarkGame::RESULT_CONNECTION_ERROR_RECOVERABLE);
    scene->onConnectDone(GridlarkGame::RESULT_SUCCESS_RECOVERED);
    seconds(9.5f);
    EXPECT_EQ(went, "") << "still inside the wait";
    EXPECT_TRUE(shown(gameScene::kTagReconnecting));
    seconds(1);
    EXPECT_EQ(went, "notice");
    EXPECT_NE(storage.get(SettingsKeys::msg).find("connection to the server"), std::string::npos);
}

TEST_F(Recovery, BackFromTheBackgroundPastTheAllowanceTellsThePlayer) {
    struct Case { const char* id; double away; const char* went; } cases[] = {
        {"inside the allowance", 5, ""},
        {"past it", 61, "notice"},
    };
    for (const auto& c : cases) {
        went.clear();
        double away = c.away;
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(gameScene::kForegroundEvent, &away);
        EXPECT_EQ(went, c.went) << c.id;
    }
    EXPECT_NE(storage.get(SettingsKeys::msg).find("connection to the server"), std::string::npos);
}

TEST_F(Recovery, LoginsAgainComeFurtherApart) {
    EXPECT_EQ(gameScene::recoveryDelay(0), 2);
    EXPECT_EQ(gameScene::recoveryDelay(1), 4);
    EXPECT_EQ(gameScene::recoveryDelay(2), 32) << "the last try comes late, for a longer cut";
    EXPECT_LT(2 + 4 + 32, GridlarkGame::Client::currentSession().RECOVERY_ALLOWANCE_TIME) << "and still inside the allowance";
}

// Cut while waiting for players: the room started meanwhile, so the live room after the login
// again is of a running game this device never saw start.
class RecoveryBeforeTheStart : public OnlineSceneTest {
protected:
    void SetUp() override {
        OnlineSceneTest::SetUp();
        open();
        ensureSearchScreen();
        seatPlayers({seat(kMe, "Ana")});
        scene->onConnectDone(GridlarkGame::RESULT_CONNECTION_ERROR_RECOVERABLE);
        scene->onConnectDone(GridlarkGame::RESULT_SUCCESS_RECOVERED);
    }
    GridlarkGame::liveroom_struct started(const std::vector<GridlarkGame::player_struct>& seats, int playing) {
        GridlarkGame::liveroom_struct lr = liveRoom(seats, true);
        lr.activePlayerCount = playing;
        lr.turnIndex = 1;
        return lr;
    }
};

TEST_F(RecoveryBeforeTheStart, AGameThatStartedWhileWeWereAwayIsJoinedAndItsFeePaid) {
    const int chips = storage.get(SettingsKeys::availablechips);
    scene->onGetLiveRoomInfoDone(started({seat(kMe, "Ana"), seat(kBen, "Ben")}, 2));
    EXPECT_FALSE(scene->getChildByTag(gameScene::kTagSearchScreen)) << "the search screen goes, as at a start";
    EXPECT_TRUE(scene->gameRunning);
    EXPECT_TRUE(scene->entryFeeHeld);
    EXPECT_EQ(scene->pot, 2000);
    EXPECT_EQ(scene->currentPlayer.chips, chips - 1000);
    EXPECT_EQ(scene->turnIndex, 1);
    EXPECT_TRUE(scene->isScheduled(&gameScene::runProgress));
}

TEST_F(RecoveryBeforeTheStart, ASeatTakenAfterTheStartWaitsForTheNextGame) {
    scene->onGetLiveRoomInfoDone(started({seat(kBen, "Ben"), seat("p-cid", "Cid"), seat(kMe, "Ana")}, 2));
    EXPECT_FALSE(scene->gameRunning);
    EXPECT_FALSE(scene->entryFeeHeld);
    EXPECT_EQ(toastText(), "Wait until new Game starts.");
}

class PlayingFlag : public OnlineSceneTest {};

// The device on seat 1 starts the room again 5 s after a departure, but only in a room that is
// not playing: that must hold after a game has ended too, not only before the first.
TEST_F(PlayingFlag, TheEndOfAGameLetsADepartureStartTheNext) {
    struct Case { const char* id; bool ended; bool startsAgain; } cases[] = {
        {"game running", false, false},
        {"game over", true, true},
    };
    for (const auto& c : cases) {
        open(4);
        startGame({seat(kBen, "Ben"), seat(kMe, "Ana"), seat(kCy, "Cy")});
        if (c.ended) scene->onMoveCompleted(move(kBen, "H-0-0-1111-0-0", 0));
        EXPECT_EQ(scene->room.isActive, c.ended ? 0 : 1) << c.id;
        const int before = startRequests();
        GridlarkGame::liveroom_struct lr = liveRoom({seat(kBen, "Ben"), seat(kMe, "Ana")}, !c.ended);
        scene->onSignOutFromRoomDone(lr, kCy, "Cy", c.ended ? 0 : 2);
        seconds(5.5f);
        EXPECT_EQ(startRequests() > before, c.startsAgain) << c.id;
    }
}

}  // namespace
}  // namespace matchtest
