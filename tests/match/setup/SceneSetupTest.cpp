// Setting up the computer table: the table's fee, the two seats, their panels and the top bar.
#include <cstdlib>
#include <ctime>

#include "harness/ComputerTable.h"
#include "engine/Clock.h"
#include "engine/Label.h"
#include "engine/ui/Layout.h"

namespace matchtest {

namespace {

// The list's at() throws for a seat that has no panel, and the cast gives null when the tagged
// child is missing or is no button.
engine::ui::Button* panelButton(gameScene* scene, int seat, int tag) {
    return dynamic_cast<engine::ui::Button*>(scene->seatPanels.at(static_cast<size_t>(seat))->getChildByTag(tag));
}

}  // namespace

TEST_F(SceneTest, ComputerTableSeatsTheComputerFirstAndThePlayerSecond) {
    scene = openTable();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->hasVirtualPlayer);
    EXPECT_EQ(scene->rows, 4);
    EXPECT_EQ(scene->cols, 7);
    EXPECT_EQ(scene->entryFee, 500);
    // This stops the test when a seat is missing, because the references below index both seats.
    ASSERT_EQ(scene->players.size(), 2u);
    const Player_C& computer = scene->players[0];
    const Player_C& me = scene->players[1];
    EXPECT_EQ(computer.chips, 5600);
    EXPECT_EQ(computer.facebookId, "0");
    EXPECT_EQ(computer.name, computer.userName);
    // The picture is a random draw, so each of these three files is accepted; the player's own
    // gamePlayer5.png is not among them.
    EXPECT_TRUE(computer.image == "gamePlayer2.png" || computer.image == "gamePlayer3.png" ||
                computer.image == "gamePlayer4.png")
        << computer.image;
    EXPECT_EQ(me.name, "Ana");
    EXPECT_EQ(me.chips, 50000);
    EXPECT_EQ(me.image, "gamePlayer5.png");
    EXPECT_EQ(me.lineColor, "#ffff");

    EXPECT_EQ(panelButton(scene, 0, gameScene::kTagSeatName)->getTitleText(), computer.name);
    // Chips are shown in thousands with a decimal only where one is needed: 5600 reads "5.6K" and
    // 50000 reads "50K".
    EXPECT_EQ(panelButton(scene, 0, gameScene::kTagSeatChips)->getTitleText(), "5.6K");
    EXPECT_EQ(panelButton(scene, 1, gameScene::kTagSeatName)->getTitleText(), "Ana");
    EXPECT_EQ(panelButton(scene, 1, gameScene::kTagSeatChips)->getTitleText(), "50K");
    // Two seats: the lower panels are hidden.
    EXPECT_TRUE(scene->seatPanels[0]->isVisible());
    EXPECT_TRUE(scene->seatPanels[1]->isVisible());
    EXPECT_FALSE(scene->seatPanels[2]->isVisible());
    EXPECT_FALSE(scene->seatPanels[3]->isVisible());
}

// A name wider than the seat's plate even in its smallest font is cut between whole characters and marked, on one line,
// instead of wrapping out of the plate; a name that fits is shown whole.
TEST_F(SceneTest, ASeatNameFitsItsPlateOnOneLine) {
    struct Case {
        const char* id;
        std::string stored;
        std::string shownPrefix;
        bool cut;
    };
    // In UTF-8 the first character takes three bytes and the second four. The mixed name below is
    // 3 x 3 + 4 + 6 = 19 bytes but only 10 characters, so a cut counted in bytes could land inside
    // a character.
    const std::string li = "\xe6\x9d\x8e", dragon = "\xf0\x9f\x90\x89";
    const Case cases[] = {
        {"short", "Ana", "Ana", false},
        {"chinese, an emoji and latin", li + li + li + dragon + "Alexan", li, true},
        {"long latin", "Maximiliana Theodora", "Max", true},
    };
    for (const Case& c : cases) {
        // The name is stored before the table opens, so that the seat is built with this case's
        // name.
        storage.set(SettingsKeys::playername, c.stored.c_str());
        scene = openTable();
        ASSERT_NE(scene, nullptr) << c.id;
        engine::ui::Button* plate = panelButton(scene, 1, gameScene::kTagSeatName);
        ASSERT_NE(plate, nullptr) << c.id;
        const std::string shown = plate->getTitleText();
        // A search backwards from position 0 can match only at the start, so a result of 0 means
        // "begins with". For the mixed name the prefix is one whole character, which a cut inside
        // its bytes would break.
        EXPECT_EQ(shown.rfind(c.shownPrefix, 0), 0u) << c.id << ": " << shown;
        if (c.cut) EXPECT_EQ(shown.substr(shown.size() - 2), "..") << c.id << ": " << shown;
        else EXPECT_EQ(shown, c.stored) << c.id;
        ASSERT_NE(plate->getTitleRenderer(), nullptr);
        // Both limits are needed: a wrapped name could pass on width alone, and an overlong one on
        // line count alone.
        EXPECT_EQ(plate->getTitleRenderer()->getLineCount(), 1) << c.id;
        EXPECT_LE(plate->getTitleRenderer()->getContentSize().width, plate->getContentSize().width) << c.id;
    }
}

// The computer's picture is drawn at random, but never the one the player's own seat shows.
TEST_F(SceneTest, TheComputerNeverWearsThePlayersPicture) {
    storage.set(SettingsKeys::playerimage, "avtar.png");  // the login's default: a seat picture is chosen
    const std::string mine = gameScene::defaultPictureForSeat("avtar.png", "0", 1);
    // One draw could miss the player's picture by luck, so the check is repeated over twelve
    // tables. A pass makes a clash unlikely, not impossible.
    for (int table = 0; table < 12; ++table) {
        scene = openTable();
        ASSERT_NE(scene, nullptr);
        EXPECT_NE(scene->virtualPlayer.image, mine) << "table " << table;
    }
}

TEST_F(SceneTest, OneYouLabelUnderTheLocalPanelEvenWithoutAccountIds) {
    // A guest with no account id: both seats have empty ids, yet only seat 1 is "YOU".
    scene = openTable();
    seconds(3);  // the count-down adds its own "YOU" too
    int labels = 0;
    // Each match adds 1 to the count. Looking up the tag alone would return one label and hide a
    // second one.
    for (engine::Node* child : scene->getChildren()) labels += child->getTag() == gameScene::kTagYouLabel;
    EXPECT_EQ(labels, 1);
    auto* you = dynamic_cast<engine::Label*>(scene->getChildByTag(gameScene::kTagYouLabel));
    ASSERT_NE(you, nullptr);
    EXPECT_EQ(you->getString(), "YOU");
    const engine::Rect panel = scene->seatPanels[1]->getWorldBoundingBox();
    // The label is centred on the panel, half the panel's width from its left edge, and sits 15
    // units below its bottom edge.
    EXPECT_NEAR(you->getPosition().x, panel.origin.x + panel.size.width / 2, 0.01);
    EXPECT_NEAR(you->getPosition().y, panel.origin.y - 15, 0.01);
}

TEST_F(SceneTest, TopBarHasAChatButtonOnlyAwayFromTheComputerTable) {
    struct Case {
        const char* id;
        int table;
        bool chat;
    };
    const Case cases[] = {{"computer table", 2, false}, {"table 0", 0, true}, {"table 3", 3, true}};
    for (const Case& c : cases) {
        gridlark::openComputerTable();
        // The number is stored after openComputerTable(), so that it is the one in force when the
        // scene is created.
        storage.set(SettingsKeys::goldenroom, c.table);  // read when the scene is made below
        engine::Director::getInstance()->replaceScene(gameScene::createScene());
        // The new scene takes over inside the main loop, so a frame has to run before findScene();
        // its zero length moves no timer forward.
        frame(0);
        scene = findScene();
        ASSERT_NE(scene, nullptr) << c.id;
        engine::Node* bar = scene->getChildByTag(gameScene::kTagTopBar);
        ASSERT_NE(bar, nullptr) << c.id;
        // The button is looked for both in the bar and through the scene's own pointer, so the two
        // cannot disagree unnoticed.
        EXPECT_EQ(bar->getChildByName("chat") != nullptr, c.chat) << c.id;
        EXPECT_EQ(scene->chatButton != nullptr, c.chat) << c.id;
        EXPECT_NE(bar->getChildByName("back"), nullptr) << c.id;
        ASSERT_NE(scene->yourTurnLabel, nullptr) << c.id;
        EXPECT_FALSE(scene->yourTurnLabel->isVisible()) << c.id;
        auto* pot = dynamic_cast<engine::Label*>(scene->chipsButton->getChildByName("labelInBtn"));
        ASSERT_NE(pot, nullptr) << c.id;
        EXPECT_EQ(pot->getString(), "0") << c.id;  // as the pot reads once a match has run
    }
}

// The function is expected to return true when there is no account: lengths 0 and 2 give true,
// lengths 3 and 9 give false.
TEST_F(SceneTest, AccountExistsOnlyFromThreeCharacters) {
    scene = openTable();
    const std::pair<const char*, bool> cases[] = {{"", true}, {"ab", true}, {"abc", false}, {"acct-0001", false}};
    for (const auto& [id, none] : cases) {
        // The id changes while the same scene stays open, so the answer has to follow the stored
        // value and not one kept from set-up.
        storage.set(SettingsKeys::accountid, id);
        EXPECT_EQ(scene->verifyUserExistence(), none) << '"' << id << '"';
    }
}

TEST_F(SceneTest, SavedLoginRecordIsWhatTheNextSceneReads) {
    scene = openTable();
    // The numbers all differ, so swapping chips, games played and games won would show in the
    // checks below.
    scene->savePlayerSettings("acct-42", 1234, 7, 2, "Bea", "gamePlayer9.png");
    scene->setSignOut(true);
    EXPECT_TRUE(scene->getSignOut());
    scene->populateCurrentPlayer();
    EXPECT_EQ(scene->currentPlayer.accountId, "acct-42");
    EXPECT_EQ(scene->currentPlayer.chips, 1234);
    EXPECT_EQ(scene->currentPlayer.gamesPlayed, 7);
    EXPECT_EQ(scene->currentPlayer.gamesWon, 2);
    EXPECT_EQ(scene->currentPlayer.name, "Bea");
    // The record has a single name, and it has to fill both name fields.
    EXPECT_EQ(scene->currentPlayer.userName, "Bea");
    EXPECT_EQ(scene->currentPlayer.image, "gamePlayer9.png");
    EXPECT_EQ(scene->currentPlayer.facebookId, "0");
}

TEST(RoomName, HourAndMinuteRunTogether) {
    // The time zone is pinned so that the expected hour does not depend on the machine; tzset()
    // makes the change take effect.
    setenv("TZ", "UTC", 1);
    tzset();
    std::tm t{};
    // Years count from 1900 and months from 0, so month 4 is May and appears as 5 in the name.
    t.tm_year = 2024 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 3;
    t.tm_hour = 15;
    t.tm_min = 7;
    t.tm_sec = 9;
    engine::Clock::setFixed(timegm(&t));
    // No part is padded with zeros: 15:07:09 gives "157" for hour and minute, then "9" for the
    // second.
    EXPECT_EQ(gameScene::generateRoomName(), "Room-2024-5-3-157-9");
    // The real clock is restored for later tests. The check above does not stop the test on a
    // mismatch, so this line is still reached.
    engine::Clock::useSystem();
}

}  // namespace matchtest
