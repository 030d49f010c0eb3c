// Table choice, the player-count dialog and the header's name, through taps on a running menu.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "kit/SettingsHealth.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/ui/TextField.h"
#include "match/gameScene.h"

namespace {

// Compared with the alert's text as a whole, so the spaces around the line breaks count.
const char* const kNotEnoughChips =
    "You don't have enough chips \nto play game. Please add \nChips via \n 1) Video ads \n 2) Free Daily Chips";

// The match scene waiting to replace the menu, if any.
gameScene* pendingMatch() {
    // The match is found only between the tap that asks for it and the step that changes scenes. A
    // null result means either that no scene is waiting or that the waiting one has no gameScene
    // among its direct children.
    engine::Scene* next = engine::Director::getInstance()->getNextScene();
    if (!next) return nullptr;
    for (engine::Node* child : next->getChildren())
        if (auto* match = dynamic_cast<gameScene*>(child)) return match;
    return nullptr;
}

struct TableCase {
    const char* id;
    int tag;
    int chips;
    bool fast;
    // what happens
    bool opensMatch;
    bool opensDialog;
    const char* alert;  // "" for none
    int goldenroom;     // -1: not written
    bool chipsFromServer = false;  // the wallet was lost and the next login brings it back
};

const TableCase kTableCases[] = {
    {"computer table with no chips", menuScene::kTagComputerTable, 0, true, true, false, "", 2},
    {"computer table on a slow line", menuScene::kTagComputerTable, 0, false, true, false, "", 2},
    {"1000 table at 999 chips", menuScene::kTag1000Table, 999, true, false, false, kNotEnoughChips, 0},
    {"1000 table at 1000 chips", menuScene::kTag1000Table, 1000, true, false, true, "", 0},
    {"2000 table at 1999 chips", menuScene::kTag2000Table, 1999, true, false, false, kNotEnoughChips, 1},
    {"2000 table at 2000 chips", menuScene::kTag2000Table, 2000, true, false, true, "", 1},
    {"10000 table at 9999 chips", menuScene::kTag10000Table, 9999, true, false, false, kNotEnoughChips, 3},
    {"10000 table at 10000 chips", menuScene::kTag10000Table, 10000, true, false, true, "", 3},
    {"1000 table on a slow line", menuScene::kTag1000Table, 50000, false, false, false, "NO INTERNET CONNECTION", -1},
    {"1000 table with the wallet awaited from the server", menuScene::kTag1000Table, 0, true, false, true, "", 0, true},
};

class MenuTableTest : public MenuTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(MenuTableTest, ChoosingATable) {
    const TableCase& c = GetParam();
    install();
    store().set(SettingsKeys::availablechips, c.chips);
    store().set(SettingsKeys::goldenroom, -1);
    store().set(SettingsKeys::chipsfromserver, c.chipsFromServer);
    connectionFast = c.fast;
    menuScene* m = startMenu();
    ASSERT_NE(m, nullptr);

    tap(m->getChildByTag(c.tag));

    EXPECT_EQ(store().get(SettingsKeys::Rows), 4);
    EXPECT_EQ(store().get(SettingsKeys::Cols), 7);
    EXPECT_EQ(store().get(SettingsKeys::goldenroom), c.goldenroom);
    if (c.goldenroom >= 0) {
        EXPECT_EQ(store().get(SettingsKeys::HasVirtualPlayer), c.tag == menuScene::kTagComputerTable);
    }
    EXPECT_EQ(pendingMatch() != nullptr, c.opensMatch);
    EXPECT_EQ(scene()->getChildByTag(menuScene::kTagPlayerCountDialog) != nullptr, c.opensDialog);
    EXPECT_EQ(alertText(alertOnScene()), c.alert);
    EXPECT_EQ(store().get(SettingsKeys::availablechips), c.chips);  // choosing pays nothing
}

INSTANTIATE_TEST_SUITE_P(Tables, MenuTableTest, ::testing::ValuesIn(kTableCases),
                         [](const ::testing::TestParamInfo<TableCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ within the suite, so "1000 table at 999 chips" becomes
                             // "1000_table_at_999_chips". Two ids that differ only in punctuation
                             // would clash.
                             std::string name = info.param.id;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// What the start found wrong with the settings is said once, in the first menu.
TEST_F(MenuTest, TheSettingsNoticeShowsInTheFirstMenuOnly) {
    SettingsHealth::setPendingNotice(SettingsHealth::kCannotSave);
    startMenu();
    step(0.6f);
    EXPECT_EQ(alertText(alertOnScene()), SettingsHealth::kCannotSave);
    startMenu();
    step(0.6f);
    EXPECT_EQ(alertOnScene(), nullptr);
}

// PLAY A FRIEND opens a private table at the chosen fee; JOIN takes the typed code as letters
// and digits in upper case; both hand over through the settings as the tables do.
TEST_F(MenuTest, AFriendsTableIsOpenedOrJoinedFromTheMenu) {
    struct {
        const char* id;
        bool join;
        const char* choice;  // the fee button, or the code typed
        int chips;
        bool opens;
        const char* friendtable;
        const char* friendcode;
        int goldenroom;
    } cases[] = {
        {"open at 2000", false, "friendFee2000", 50000, true, "create", "", 1},
        {"open at 10000 without the chips", false, "friendFee10000", 9000, false, "", "", -7},
        {"join, the code typed loosely", true, " vpb-83e", 0, true, "join", "VPB83E", -1},
        {"join with nothing typed", true, "", 50000, false, "", "", -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        install();
        store().set(SettingsKeys::availablechips, c.chips);
        store().set(SettingsKeys::goldenroom, -7);
        store().remove(SettingsKeys::friendtable);
        store().remove(SettingsKeys::friendcode);
        menuScene* m = startMenu();
        tap(m->getChildByName(c.join ? menuScene::kJoinFriendName : menuScene::kPlayFriendName));
        step(0.3f);
        ASSERT_NE(scene()->getChildByTag(menuScene::kTagFriendDialog), nullptr);
        if (c.join) {
            auto* field = dynamic_cast<engine::ui::TextField*>(scene()->findDescendantByName(menuScene::kFriendCodeFieldName));
            ASSERT_NE(field, nullptr);
            tap(field);
            field->insertText(c.choice);
            field->detachWithIME();
            tap(scene()->findDescendantByName(menuScene::kFriendJoinName));
        } else {
            tap(scene()->findDescendantByName(c.choice));
        }
        EXPECT_EQ(pendingMatch() != nullptr, c.opens);
        EXPECT_EQ(store().get(SettingsKeys::friendtable), c.friendtable);
        EXPECT_EQ(store().get(SettingsKeys::friendcode), c.friendcode);
        EXPECT_EQ(store().get(SettingsKeys::goldenroom), c.goldenroom);
        if (c.opens) {
            EXPECT_FALSE(store().get(SettingsKeys::HasVirtualPlayer));
            EXPECT_EQ(store().get(SettingsKeys::maximamPlayer), 2);
        }
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        step(0.1f);
    }
}

TEST_F(MenuTest, AMissingConnectionTestCountsAsFast) {
    // With the methods gone the menu can't ask about the connection. The tap must then behave as
    // on a fast line, and the 50000 chips of a first visit are enough for the 1000 table.
    engine::JniHelper::unregisterAllMethods();
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    menuScene* m = startMenu();
    tap(m->getChildByTag(menuScene::kTag1000Table));
    // The sink writes into the local vector, so it is removed before the vector goes out of scope.
    engine::setLogSink(nullptr);
    EXPECT_NE(scene()->getChildByTag(menuScene::kTagPlayerCountDialog), nullptr);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "not getting method info"), lines.end());
}

TEST_F(MenuTest, PlayerCountDialogWritesTheChoiceAndPlays) {
    menuScene* m = startMenu();
    tap(m->getChildByTag(menuScene::kTag1000Table));
    engine::Node* dialog = scene()->getChildByTag(menuScene::kTagPlayerCountDialog);
    ASSERT_NE(dialog, nullptr);
    step(0.4f);  // the box pops in
    EXPECT_EQ(store().get(SettingsKeys::maximamPlayer), 2);

    // The stored count is already 2, so the round starts with 4, where a missing write would show.
    // It then goes to 2 and back, which tests both directions and leaves 4 for the check after
    // Play.
    struct { int tag; int written; } choices[] = {{menuScene::kTagFourPlayers, 4}, {menuScene::kTagTwoPlayers, 2},
                                                 {menuScene::kTagFourPlayers, 4}};
    for (const auto& choice : choices) {
        // The radios are children of the box, which is the dialog's first child, and not of the
        // dialog itself.
        engine::Node* radio = dialog->getChildren()[0]->getChildByTag(choice.tag);
        ASSERT_NE(radio, nullptr);
        tap(radio);
        EXPECT_EQ(store().get(SettingsKeys::maximamPlayer), choice.written) << choice.tag;
        EXPECT_EQ(m->playerCountMarker->getPosition(), radio->getPosition()) << choice.tag;
    }
    // Choosing a count must only store it; the match may not be asked for until Play is tapped.
    EXPECT_EQ(pendingMatch(), nullptr);
    tap(dialog->findDescendantByName("playButton"));
    EXPECT_NE(pendingMatch(), nullptr);
    EXPECT_EQ(store().get(SettingsKeys::maximamPlayer), 4);
    EXPECT_FALSE(store().get(SettingsKeys::HasVirtualPlayer));
}

TEST_F(MenuTest, PlayerCountDialogCloses) {
    menuScene* m = startMenu();
    tap(m->getChildByTag(menuScene::kTag2000Table));
    engine::Node* dialog = scene()->getChildByTag(menuScene::kTagPlayerCountDialog);
    ASSERT_NE(dialog, nullptr);
    step(0.4f);
    tap(dialog->findDescendantByName("playerCountClose"));
    // The dialog is looked up again only after a step, which gives its removal time to happen.
    step(0.1f);
    EXPECT_EQ(scene()->getChildByTag(menuScene::kTagPlayerCountDialog), nullptr);
    EXPECT_EQ(pendingMatch(), nullptr);
    EXPECT_EQ(store().get(SettingsKeys::maximamPlayer), 2);
}

TEST_F(MenuTest, AlertClosesWithItsButton) {
    install();
    // Ten chips are too few for the 1000 table, which brings up the alert this test needs.
    store().set(SettingsKeys::availablechips, 10);
    menuScene* m = startMenu();
    tap(m->getChildByTag(menuScene::kTag1000Table));
    ASSERT_NE(alertOnScene(), nullptr);
    step(0.4f);
    tap(alertOnScene()->getChildByTag(menuScene::kTagAlertBox)->getChildByTag(menuScene::kTagAlertClose));
    step(0.1f);
    EXPECT_EQ(alertOnScene(), nullptr);
}

struct NameCase {
    const char* stored;
    const char* shown;
};

// Names of six letters or more are cut to five and get two dots, so "Nathan" shows as "Natha..",
// which is longer than the name itself. The name is stored before each menu starts, and the label
// and getPlayerName must agree.
TEST_F(MenuTest, HeaderShortensTheName) {
    const NameCase cases[] = {
        {"Alexander", "Alexa.."},  // nine letters
        {"Nathan", "Natha.."},     // six: the first that is shortened
        {"Bruno", "Bruno"},        // five letters show whole
        {"", "Guest"},
    };
    install();
    for (const NameCase& c : cases) {
        store().set(SettingsKeys::playername, c.stored);
        menuScene* m = startMenu();
        auto* label = dynamic_cast<engine::Label*>(m->findDescendantByName("playerNameLabel"));
        ASSERT_NE(label, nullptr) << c.stored;
        EXPECT_EQ(label->getString(), c.shown) << c.stored;
        EXPECT_EQ(m->getPlayerName(), c.shown) << c.stored;
    }
}

TEST_F(MenuTest, EveryVisitWritesTheHandOverSettings) {
    install();
    // All three settings start with values other than the expected ones, so a menu that leaves one
    // alone fails the test.
    store().set(SettingsKeys::addvirtualplayer, true);
    store().set(SettingsKeys::maximamPlayer, 4);
    store().set(SettingsKeys::deviceToken, "old");
    startMenu();
    EXPECT_FALSE(store().get(SettingsKeys::addvirtualplayer));
    EXPECT_EQ(store().get(SettingsKeys::maximamPlayer), 2);
    EXPECT_EQ(store().get(SettingsKeys::deviceToken), "device-token-1");
}

// There is no install() here, which is what makes this menu a first visit.
TEST_F(MenuTest, FirstVisitStartsTheWalletAt50000) {
    menuScene* m = startMenu();
    EXPECT_TRUE(store().get(SettingsKeys::appInstalled));
    EXPECT_EQ(store().get(SettingsKeys::availablechips), 50000);
    EXPECT_EQ(store().get(SettingsKeys::versionNumber), "1.0");
    EXPECT_EQ(m->headerChipsLabel->getString(), "50K");
}

}  // namespace

namespace {

// The header's picture: a built-in avatar by file name, a profile picture by https address;
// anything else (a path, another scheme) shows the default picture.
TEST_F(MenuTest, HeaderAvatar) {
    struct {
        const char* stored;
        const char* file;  // the picture shown ("" for a download over the placeholder)
    } cases[] = {
        {"gamePlayer7.png", "gamePlayer7.png"},
        {"", "avtar.png"},
        {"https://127.0.0.1:1/picture.png", ""},
        {"../../secret.png", "avtar.png"},
        {"/etc/picture.png", "avtar.png"},
        {"file:///etc/x.png?https://a", "avtar.png"},
    };
    install();
    for (const auto& c : cases) {
        store().set(SettingsKeys::playerimage, c.stored);
        menuScene* m = startMenu();
        engine::Node* profile = m->getChildByName(menuScene::kProfileButtonName);
        engine::Node* clip = nullptr;
        // The picture sits inside a clipping node among the button's children; that node is
        // recognised by its description and the avatar is its first child.
        for (engine::Node* child : profile->getChildren())
            if (child->describe() == "ClippingNode") clip = child;
        ASSERT_NE(clip, nullptr);
        auto* avatar = dynamic_cast<engine::Sprite*>(clip->getChildren().at(0));
        ASSERT_NE(avatar, nullptr) << c.stored;
        // A download in progress is recognised by a child on the avatar sprite; a picture shown
        // from a file has none.
        const bool downloading = !avatar->getChildren().empty();
        EXPECT_EQ(downloading, std::string(c.file).empty()) << c.stored;
        const std::string shown = avatar->getTexture() ? avatar->getTexture()->getPath() : "";
        const std::string expected = *c.file ? c.file : "avtar.png";
        // Only the end of the path is compared, since folders may stand before the file name: with
        // a 20-character path and the 15 of "gamePlayer7.png" the comparison starts at 5. A path
        // shorter than the name is taken from 0, because the unsigned subtraction would wrap and
        // substr would throw.
        EXPECT_EQ(shown.substr(shown.size() >= expected.size() ? shown.size() - expected.size() : 0), expected)
            << c.stored << " shows " << shown;
    }
}

}  // namespace
