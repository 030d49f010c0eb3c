// Players leaving: the seats are rebuilt from the notice, a lone player is told and waits for a
// system player, a walk-over pays the one left, and a notice naming us is a removal.
#include "harness/OnlineTable.h"

namespace matchtest {
namespace {

using GridlarkGame::liveroom_struct;

// Each test seats players, then hands the scene the room as the server would describe it after the
// departure, together with the id and name of the leaver.
class Departures : public OnlineSceneTest {
protected:
    // seats lists only those who remain, in their new order, so turnIndex counts in that list and
    // not in the seating before the departure.
    liveroom_struct after(const std::vector<GridlarkGame::player_struct>& seats, int turnIndex) {
        liveroom_struct lr = liveRoom(seats, true);
        lr.turnIndex = turnIndex;
        return lr;
    }
};

TEST_F(Departures, BeingLeftAloneShowsTheAlertAndLooksForASystemPlayer) {
    open();
    startGame({seat(kMe, "Ana"), seat(kBen, "Ben")});
    // Read after the game has started, so the difference below is the walk-over payment alone and
    // not anything the start did to the chips.
    const int chipsBefore = storage.get(SettingsKeys::availablechips);
    scene->onSignOutFromRoomDone(after({seat(kMe, "Ana")}, 0), kBen, "Ben", 2);
    EXPECT_TRUE(shown(gameScene::kTagAlert));
    EXPECT_NE(findTag(scene->getChildByTag(gameScene::kTagAlert), gameScene::kAlertPlayerLeft), nullptr);
    EXPECT_TRUE(hasText(scene, "Ben has left the game."));
    EXPECT_TRUE(scene->isScheduled(&gameScene::manuallyAddVirtualPlayer));
    EXPECT_FALSE(scene->isScheduled(&gameScene::runProgress));
    EXPECT_EQ(scene->players.size(), 1u);
    EXPECT_EQ(panelTitle(1, gameScene::kTagSeatName), "");  // the leaver's panel is cleared
    EXPECT_EQ(storage.get(SettingsKeys::availablechips), chipsBefore + 2000);  // a walk-over
}

// Guests all sign in as "Guest": the alert names the leaver as its seat did, with its tag.
TEST_F(Departures, AGuestWhoLeavesIsNamedAsItsSeatShowedIt) {
    open();
    startGame({seat(kMe, "Ana"), seat(kBen, "Guest")});
    scene->onSignOutFromRoomDone(after({seat(kMe, "Ana")}, 0), kBen, "Guest", 2);
    EXPECT_TRUE(hasText(scene, gameScene::guestDisplayName("Guest", kBen) + " has left the game."));
    // Makes sure the expected name really differs from the plain one; otherwise the check above
    // would also pass for an alert without the tag.
    EXPECT_NE(gameScene::guestDisplayName("Guest", kBen), "Guest");
}

TEST_F(Departures, APlayingSeatLeavingATwoPlayerGameOfThreeSeatsIsAWalkOverOnce) {
    open(4);
    startGame({seat(kMe, "Ana"), seat(kBen, "Ben"), seat(kCy, "Cy")});
    // Seats with an index below this count play, the others wait. With 2, Ana and Ben at 0 and 1
    // are in the game and Cy at 2 is not.
    scene->activePlayerCount = 2;  // Cy joined after the start: only Ana and Ben play
    scene->onSignOutFromRoomDone(after({seat(kMe, "Ana"), seat(kCy, "Cy")}, 0), kBen, "Ben", 2);
    EXPECT_EQ(logged("need to start"), 1);
    EXPECT_EQ(logged("LEFT PLAYER IS ACTIVE PLAYER"), 2);
    EXPECT_EQ(scene->turnIndex, 0);
    // Two players are still seated, so the departure is told by a toast; the alert belongs to the
    // case where the local player is left alone.
    EXPECT_EQ(toastText(), "Ben has left the game.");
    EXPECT_EQ(scene->players.size(), 2u);
    // The seats close up: Cy moves from panel 2 to panel 1, and the old panel must be cleared or
    // the name would show twice.
    EXPECT_EQ(panelTitle(1, gameScene::kTagSeatName), "Cy");
    EXPECT_EQ(panelTitle(2, gameScene::kTagSeatName), "");
}

TEST_F(Departures, AWaitingSeatLeavingChangesNothingButTheSeats) {
    open(4);
    startGame({seat(kMe, "Ana"), seat(kBen, "Ben"), seat(kCy, "Cy")});
    scene->activePlayerCount = 2;
    // Cy sat at index 2 with only two seats playing, so the game goes on, and the turn index of 1
    // from the notice is taken over.
    scene->onSignOutFromRoomDone(after({seat(kMe, "Ana"), seat(kBen, "Ben")}, 1), kCy, "Cy", 2);
    EXPECT_EQ(logged("need to start"), 0);
    EXPECT_EQ(logged("LEFT PLAYER IS INNNACTIVE PLAYER"), 1);
    EXPECT_EQ(scene->turnIndex, 1);
    EXPECT_TRUE(scene->gameRunning);
}

TEST_F(Departures, ATurnIndexOutsideTheNewSeatsIsNotFollowed) {
    open(4);
    startGame({seat(kMe, "Ana"), seat(kBen, "Ben"), seat(kCy, "Cy")});
    // Two seats remain, so only 0 and 1 are valid. Following the 5 would leave turnIndex pointing
    // past the end of players.
    scene->onSignOutFromRoomDone(after({seat(kMe, "Ana"), seat(kBen, "Ben")}, 5), kCy, "Cy", 3);
    EXPECT_TRUE(scene->isSeat(scene->turnIndex));
}

TEST_F(Departures, ANoticeNamingUsIsARemovalForSkippedTurns) {
    open();
    startGame({seat(kMe, "Ana"), seat(kBen, "Ben")});
    // The leaver's id is our own and we are missing from the seats. That alone makes the notice a
    // removal, and it ends in a sign-out instead of a rebuilt table.
    scene->onSignOutFromRoomDone(after({seat(kBen, "Ben")}, 0), kMe, "Ana", 2);
    EXPECT_EQ(storage.get(SettingsKeys::tag), 166);
    EXPECT_TRUE(scene->showAdsOnDisconnect);
    EXPECT_TRUE(storage.get(SettingsKeys::singout));
}

TEST_F(Departures, ASeatWithChipsMinusOneShowsZeroAndASocialSeatShowsTheAvatar) {
    open();
    // The -1 must not reach the screen as a number; the panel shows 0 in its place. The social id
    // set next is what selects the avatar picture.
    auto social = seat(kBen, "Ben", -1);
    social.socialId = "1234567";
    seatPlayers({seat(kMe, "Ana"), social});
    EXPECT_EQ(panelTitle(1, gameScene::kTagSeatChips), "0");
    auto* picture = dynamic_cast<engine::ui::Button*>(panel(1)->getChildByTag(gameScene::kTagSeatPicture));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->getRendererNormal(), nullptr);
    EXPECT_EQ(picture->getRendererNormal()->getFile(), "avtar.png");
}

TEST_F(Departures, TheBackButtonSignsTheSystemPlayerOutASecondBeforeUs) {
    open();
    seatPlayers({seat(kMe, "Ana")});
    // The system player is entered by hand, without a room that adds one, because the back button
    // needs only these three fields to sign it out.
    scene->systemPlayerAdded = true;
    scene->systemPlayerId = "e0e0e0e0e0e0e0e0e0e0e0e0";
    scene->systemPlayerName = "Mira";
    scene->backButtonclicked(scene, gameScene::TouchType::BEGAN);
    EXPECT_EQ(requests(13), 1);  // the system player's, at once; the handler has returned
    EXPECT_FALSE(storage.get(SettingsKeys::singout));
    // The checks lie on both sides of the one-second gap: at 0.5 s there is still one request, at
    // 1.2 s there are two. The singout setting changes only with our own request.
    seconds(0.5f);
    EXPECT_EQ(requests(13), 1);
    seconds(0.7f);
    EXPECT_EQ(requests(13), 2);  // ours, a second later
    EXPECT_TRUE(storage.get(SettingsKeys::singout));
}

TEST_F(Departures, ALongNameIsCutToWhatThePanelShows) {
    open();
    seatPlayers({seat(kMe, "Ana"), seat(kBen, std::string(300, 'W'))});
    EXPECT_LE(panelTitle(1, gameScene::kTagSeatName).size(), gameScene::kMaxShownNameLength);
    // The name is cut where the player is stored, not just on the panel, and to exactly the limit.
    // The panel may show even less, so it is checked only against the upper bound.
    EXPECT_EQ(scene->players[1].name.size(), gameScene::kMaxShownNameLength);
}

}  // namespace
}  // namespace matchtest
