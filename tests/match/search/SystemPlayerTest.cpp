// The system player: asked for only while the local player sits alone, seated from the server's
// answer, and played by this device when its seat is on move.
#include "SearchFixture.h"

namespace matchtest {
namespace {

// Drives a live gameScene by hand and reads the outcome from its public fields, its schedules, the
// settings storage and the log. The turn tests share one order: open the table, seat the local
// player, call manuallyAddVirtualPlayer, reseat with the system player at index 1, start a game
// and count the entries in scene->moves. Scene and storage belong to the fixture, so a case loop
// resets what the round before left behind. The last two tests call the record builder and the
// line choice directly, without a running turn.
class SystemPlayer : public SearchTest {
protected:
    // The system player as the server's answer seats it next to the local player.
    void seatSystemPlayer() {
        // Ana is listed again so that the system player gets index 1, the seat the turn tests pass
        // to startGameWithTurnAt.
        seatPlayers({seat(kMe, "Ana"), systemSeat(kBot, "Mira")});
    }
    // Counts down and starts a game as the game-started notice does, then gives the turn to `seat`.
    void startGameWithTurnAt(int seatIndex) {
        scene->restartGame();
        // The start count runs on ticks. The limit of 100 turns a game that never starts into a
        // failed assertion instead of an endless loop.
        for (int i = 0; i < 100 && !scene->gameRunning; ++i) ticks(1);
        // A fatal assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(scene->gameRunning);
        scene->movetonextturnwithindex(seatIndex);
    }
    int movesOf(const std::string& id) const {
        int n = 0;
        for (const auto& m : scene->moves) n += m.accountId == id;
        return n;
    }
};

TEST_F(SystemPlayer, AloneOneIsAskedForOnceAfterEachSchedule) {
    struct Case {
        const char* id;
        float interval;  // the live-room load schedules 8 s, a departure that leaves us alone 15 s
    } cases[] = {{"after the live room", 8}, {"after a departure", 15}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        open();
        seatPlayers({seat(kMe, "Ana")});
        scene->schedule(&gameScene::manuallyAddVirtualPlayer, k.interval);
        // Brackets the moment of firing: for 8 s nothing may have been asked for at 7.8 s, and
        // exactly one request must be there at 8.1 s.
        seconds(k.interval - 0.2f);
        EXPECT_EQ(scene->systemPlayerRequests, 0);
        seconds(0.3f);
        EXPECT_EQ(scene->systemPlayerRequests, 1);
        EXPECT_TRUE(scene->systemPlayerAdded);
        EXPECT_TRUE(storage.get(SettingsKeys::addvirtualplayer));
        // The list of names checked in TheRecordFollowsTheTable has the same size, 51.
        EXPECT_EQ(logged("Count of player array ..51"), 1);
        EXPECT_FALSE(scene->isScheduled(&gameScene::manuallyAddVirtualPlayer));
        EXPECT_TRUE(scene->isScheduled(&gameScene::startGameVirtualPlayer));
        seconds(0.9f);  // the start count follows 0.8 s later, once
        EXPECT_FALSE(scene->isScheduled(&gameScene::startGameVirtualPlayer));
        EXPECT_TRUE(scene->isScheduled(&gameScene::ticktock));
        // Two more full intervals would show a second request if the schedule were still alive.
        seconds(2 * k.interval);
        EXPECT_EQ(scene->systemPlayerRequests, 1);
        // The second round needs a new scene, since systemPlayerRequests is already 1 here and the
        // round starts by expecting 0. The framework's own TearDown then pairs with the last
        // SetUp.
        TearDown();
        SetUp();
    }
}

TEST_F(SystemPlayer, WithTwoSeatsFilledNothingIsAskedForAndTheScheduleKeepsRunning) {
    open();
    seatPlayers({seat(kMe, "Ana"), seat(kBen, "Ben")});
    scene->schedule(&gameScene::manuallyAddVirtualPlayer, 8);
    // Long enough for the 8 s schedule to come due three times, at 8, 16 and 24 s.
    seconds(25);
    EXPECT_EQ(scene->systemPlayerRequests, 0);
    EXPECT_FALSE(scene->systemPlayerAdded);
    EXPECT_FALSE(storage.get(SettingsKeys::addvirtualplayer));
    EXPECT_TRUE(scene->isScheduled(&gameScene::manuallyAddVirtualPlayer));
}

TEST_F(SystemPlayer, TheAnswerSeatsItAndRecordsItsId) {
    open();
    seatPlayers({seat(kMe, "Ana")});
    // Called directly with the interval as its argument, which saves waiting for the schedule.
    scene->manuallyAddVirtualPlayer(8);
    seatSystemPlayer();
    EXPECT_TRUE(scene->systemPlayerOnBoard);
    EXPECT_EQ(scene->systemPlayerSeat, 1);
    EXPECT_EQ(scene->systemPlayerId, kBot);
    EXPECT_EQ(scene->systemPlayerName, "Mira");
    EXPECT_EQ(storage.get(SettingsKeys::virtualplayerId), kBot);
}

TEST_F(SystemPlayer, ThisDevicePlaysItsTurnAsThatSeatsMove) {
    open();
    seatPlayers({seat(kMe, "Ana")});
    scene->manuallyAddVirtualPlayer(8);
    seatSystemPlayer();
    startGameWithTurnAt(1);
    // Drops whatever was recorded before the turn was handed over, so the counts below start from
    // zero.
    scene->moves.clear();
    // A tick is 0.1 s: 14 ticks are 1.4 s, just short of the wait, and the next one reaches 1.5 s.
    ticks(14);
    EXPECT_EQ(movesOf(kBot), 0);  // it waits 1.5 s into its turn
    ticks(1);
    ASSERT_EQ(scene->moves.size(), 1u);
    const auto& m = scene->moves[0];
    EXPECT_EQ(m.accountId, kBot);
    EXPECT_EQ(drawnLines(), 1);
    // The move record says which of the two line matrices to look in; the line must be on the
    // board as well as in the list.
    EXPECT_GT(m.horizontal ? scene->hedge[m.r][m.c] : scene->vedge[m.r][m.c], 0);
    // Another 6 s, four times the wait, would expose a repeated move.
    ticks(60);
    EXPECT_EQ(movesOf(kBot), 1);  // once per turn
}

TEST_F(SystemPlayer, NoMoveForItWhileAnotherSeatIsOnMove) {
    open();
    seatPlayers({seat(kMe, "Ana")});
    scene->manuallyAddVirtualPlayer(8);
    seatSystemPlayer();
    startGameWithTurnAt(0);
    scene->moves.clear();
    // Well past the 15 ticks the system player waits, yet inside a turn of 100 ticks, so the turn
    // clock does not run out meanwhile.
    ticks(50);
    EXPECT_EQ(movesOf(kBot), 0);
    EXPECT_EQ(drawnLines(), 0);
}

TEST_F(SystemPlayer, AStaleSeatIndexNeverPlaysForSomeoneElse) {
    open();
    seatPlayers({seat(kMe, "Ana")});
    scene->manuallyAddVirtualPlayer(8);
    seatSystemPlayer();
    // The seats were rebuilt without it (it left) but its seat index was kept: seat 1 is Ben now.
    seatPlayers({seat(kMe, "Ana"), seat(kBen, "Ben")});
    // Index and id are both put back, so only a comparison of that id with the player now in seat
    // 1 can hold the move back.
    scene->systemPlayerSeat = 1;
    scene->systemPlayerId = kBot;
    startGameWithTurnAt(1);
    scene->moves.clear();
    ticks(20);
    EXPECT_EQ(scene->moves.size(), 0u);
    EXPECT_EQ(drawnLines(), 0);
}

// "4 Player" alone: every empty seat gets a system player of its own, shown by its name, and this
// device plays each of them on its turn; none leaves at the next game while nobody else sits here.
TEST_F(SystemPlayer, AloneAtAFourSeatTableEveryEmptySeatGetsOneThatThisDevicePlays) {
    open(4);
    seatPlayers({seat(kMe, "Ana")});
    scene->manuallyAddVirtualPlayer(8);
    EXPECT_EQ(scene->systemPlayerRequests, 3);
    const std::vector<std::pair<const char*, const char*>> bots = {{kBot, "Mira"}, {kCy, "Cato"}, {kDee, "Dora"}};
    seatPlayers({seat(kMe, "Ana"), systemSeat(kBot, "Mira"), systemSeat(kCy, "Cato"), systemSeat(kDee, "Dora")});
    startGameWithTurnAt(1);
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(bots[static_cast<size_t>(s - 1)].second);
        EXPECT_TRUE(hasText(scene->seatPanel(s), bots[static_cast<size_t>(s - 1)].second)) << "its seat shows its name";
        EXPECT_TRUE(scene->hostsSystemPlayerAt(s));
        scene->movetonextturnwithindex(s);
        scene->moves.clear();
        ticks(15);
        EXPECT_EQ(movesOf(bots[static_cast<size_t>(s - 1)].first), 1) << "played 1.5 s into its turn";
    }
    EXPECT_FALSE(scene->hostsSystemPlayerAt(0));
    scene->restartGame();
    seconds(6);
    EXPECT_EQ(signOutRequests(), 0) << "nobody else sits here: they play the next game too";
    scene->manuallySignOutVirtualPlayer();
    EXPECT_EQ(signOutRequests(), 3) << "each of them leaves with us";
}

// Someone joined beside one of ours: at the next game it leaves, and the people play on.
TEST_F(SystemPlayer, APersonWhoJoinedSendsItAwayAtTheNextGame) {
    open(4);
    seatPlayers({seat(kMe, "Ana")});
    scene->manuallyAddVirtualPlayer(8);
    seatPlayers({seat(kMe, "Ana"), systemSeat(kBot, "Mira"), seat(kBen, "Ben")});
    EXPECT_TRUE(scene->personBesidesUsSeated());
    scene->restartGame();
    seconds(6);
    EXPECT_EQ(signOutRequests(), 1);
}

TEST_F(SystemPlayer, SignedOutItIsNeverPlayedAgain) {
    open();
    seatPlayers({seat(kMe, "Ana")});
    scene->manuallyAddVirtualPlayer(8);
    seatSystemPlayer();
    scene->manuallySignOutVirtualPlayer();
    EXPECT_EQ(signOutRequests(), 1);
    EXPECT_EQ(scene->systemPlayerSeat, -1);
    EXPECT_FALSE(storage.get(SettingsKeys::addvirtualplayer));
    EXPECT_TRUE(scene->systemPlayerId.empty());
    // The id is in the log although the field is empty by now, so it has to be read before it is
    // cleared.
    EXPECT_EQ(logged("virtual player id : " + std::string(kBot)), 1);
    startGameWithTurnAt(1);
    scene->moves.clear();
    ticks(20);
    EXPECT_EQ(movesOf(kBot), 0);
}

TEST_F(SystemPlayer, TheRecordFollowsTheTable) {
    struct Case {
        const char* id;
        // table is an index, not a fee: 0 stands for the 1000 table, 1 for 2000 and 3 for 10000.
        // name is a zero-based index into systemPlayerNames(), so 50 would be the highest.
        int table, picture, name, chips;
    } cases[] = {{"1000 table, lowest picture", 0, 3, 1, 25000},
                 {"2000 table, highest picture", 1, 25, 49, 25000},
                 {"10000 table", 3, 10, 7, 70000}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        const GridlarkGame::player_struct p = gameScene::systemPlayerRecord(k.table, k.picture, k.name);
        EXPECT_EQ(p.name, gameScene::systemPlayerNames()[static_cast<size_t>(k.name)]);
        EXPECT_EQ(p.userName, p.name);
        EXPECT_EQ(p.imageUrl, "gamePlayer" + std::to_string(k.picture) + ".png");
        EXPECT_EQ(p.score, k.chips);
        EXPECT_EQ(p.isVirtual, 1);
        EXPECT_EQ(p.playerId, "");
        EXPECT_EQ(p.socialId, "");
        EXPECT_EQ(p.lineColor, "#red");
        EXPECT_EQ(p.gameTitle, "gridlark");
        EXPECT_EQ(p.gameDescription, "");
        EXPECT_EQ(p.platform, "ANDROID");
        EXPECT_EQ(p.version, "1.2");
        EXPECT_EQ(p.gamePackage, "com.vexmoor.zone");
        EXPECT_EQ(p.gamesPlayed + p.gamesWon, 0);
    }
    const auto& names = gameScene::systemPlayerNames();
    ASSERT_EQ(names.size(), 51u);
    for (const auto& n : names) {
        EXPECT_GE(n.size(), 2u) << n;
        EXPECT_LE(n.size(), 9u) << n;
    }
}

// Boards for the line choice, each with the first draw of the generator fixed to an even or odd r.
TEST_F(SystemPlayer, TheLineChoice) {
    struct Case {
        const char* id;
        bool evenDraw;
        void (*prepare)(gameScene&);
        int expectedLines;                 // drawn lines after the turn
        int row, col;                      // the line that must be drawn, or -1
        bool horizontal;
    } cases[] = {
        {"three-sided box first", true,
         [](gameScene& s) {
             s.hedge[0][0] = s.hedge[1][0] = s.vedge[0][0] = 1;
             s.boxSides[0][0] = 3;
             s.boxSides[1][0] = 1;  // H-1-0 is the top of the box below as well
         },
         4, 0, 1, false},
        {"only vertical lines free, even draw: nothing", true,
         [](gameScene& s) {
             for (int r = 0; r <= s.rows; ++r)
                 for (int c = 0; c < s.cols; ++c) s.hedge[r][c] = 1;
             for (int r = 0; r < s.rows; ++r)
                 for (int c = 0; c < s.cols; ++c) s.boxSides[r][c] = 2;
         },
         5 * 7, -1, -1, true},
        {"one horizontal line free, even draw: found by the scan", true,
         [](gameScene& s) {
             for (int r = 0; r <= s.rows; ++r)
                 for (int c = 0; c < s.cols; ++c) s.hedge[r][c] = (r == 4 && c == 6) ? 0 : 1;
             for (int r = 0; r < s.rows; ++r)
                 for (int c = 0; c < s.cols; ++c) s.boxSides[r][c] = s.hedge[r][c] + s.hedge[r + 1][c];
         },
         5 * 7, 4, 6, true},
    };
    open();
    seatPlayers({seat(kMe, "Ana"), systemSeat(kBot, "Mira")});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        scene->clearBoardState();
        k.prepare(*scene);
        long seed = 1;
        for (; seed < 1000; ++seed) {
            srand48(seed);
            if ((lrand48() % 100 % 2 == 0) == k.evenDraw) break;
        }
        srand48(seed);
        scene->createTurnvirtualPlayer();
        EXPECT_EQ(drawnLines(), k.expectedLines);
        if (k.row >= 0) {
            EXPECT_GT(k.horizontal ? scene->hedge[k.row][k.col] : scene->vedge[k.row][k.col], 0);
        }
    }
}

}  // namespace
}  // namespace matchtest
