// The profile scene: name editing, the avatars, the statistics and the way back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppSceneFixture.h"
#include "app/scenes/PlayerProfileScene.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scale9Image.h"

using engine::Vec2;

namespace {

// The tests write player settings into the store, open the profile scene on them, act on it by
// taps, typed text or the back key, and then compare the scene's widgets with what the store
// holds. SetUp() seeds the values that open() starts from, so a test that needs other settings
// writes them before it calls open(). Name edits go through rename(), which needs an opened scene
// and leaves the keyboard closed. Two of the tests that loop over cases destroy the director after
// each one, so that the next case starts on a new one.
class PlayerProfileSceneTest : public AppSceneTest {
protected:
    void SetUp() override {
        AppSceneTest::SetUp();
        store.set(SettingsKeys::playername, "Ada");
        store.set(SettingsKeys::playerimage, "avtar.png");
        store.set(SettingsKeys::playedgame, 12);
        store.set(SettingsKeys::playergamewin, 5);
        store.set(SettingsKeys::availablechips, 61500);
        store.set(SettingsKeys::sound, true);
    }
    playerProfileScene* open() {
        // The scene reads the store as it stands now; a setting changed after this call is not
        // part of what the tests expect it to show.
        run(playerProfileScene::createScene());
        return runningLayer<playerProfileScene>();
    }
    // Types into the name field as the keyboard would, then closes the keyboard.
    static void rename(playerProfileScene* profile, const std::string& text) {
        tap(profile->nameField);
        // A failed ASSERT leaves rename() but not the test that called it, so that test still runs
        // its own checks afterwards.
        ASSERT_TRUE(profile->nameField->isAttachedWithIME());
        profile->nameField->insertText(text);
        profile->nameField->detachWithIME();
        // Gives the screen time to come back down after the keyboard closes; the name test expects
        // position (0, 0) straight after this call.
        step(0.6f);
    }
};

TEST_F(PlayerProfileSceneTest, ShowsTheStoredPlayer) {
    playerProfileScene* profile = open();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->playedLabel->getString(), "12");
    EXPECT_EQ(profile->wonLabel->getString(), "5");
    // 61500 chips are shown in thousands: 61500 / 1000 = 61.5, hence "61.5K".
    EXPECT_EQ(profile->chipsLabel->getString(), "61.5K");
    EXPECT_EQ(profile->nameTitle->getTitleText(), "Ada");
    // The stored name is the field's placeholder and not its text. That is why a refused name
    // leaves the field blank in the cases below while the title still reads "Ada".
    EXPECT_EQ(profile->nameField->getPlaceHolder(), "Ada");
    EXPECT_EQ(profile->leftPanel->getChildByTag(playerProfileScene::kTagAvatarButton), profile->avatarButton);
}

TEST_F(PlayerProfileSceneTest, EmptyStoredNameIsShownAndWrittenAsGuest) {
    store.set(SettingsKeys::playername, "");
    playerProfileScene* profile = open();
    EXPECT_EQ(profile->nameTitle->getTitleText(), "Guest");
    // Nothing was typed, so opening the scene is what writes "Guest" back to the store.
    EXPECT_EQ(store.get(SettingsKeys::playername), "Guest");
}

TEST_F(PlayerProfileSceneTest, NameIsStoredWithoutOuterSpacesAndBlankNamesAreRefused) {
    struct Case {
        const char* id;
        const char* typed;
        const char* stored;
        const char* field;
    };
    const Case cases[] = {
        {"outer spaces", "  Ada Lee ", "Ada Lee", "Ada Lee"},
        {"only spaces", "   ", "Ada", ""},
        {"nothing typed", "", "Ada", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The first case leaves "Ada Lee" in the store, so the starting name is put back before
        // the scene opens again.
        store.set(SettingsKeys::playername, "Ada");
        playerProfileScene* profile = open();
        rename(profile, c.typed);
        EXPECT_EQ(store.get(SettingsKeys::playername), c.stored);
        EXPECT_EQ(profile->nameTitle->getTitleText(), c.stored);
        EXPECT_EQ(profile->nameField->getString(), c.field);
        EXPECT_EQ(profile->getPosition(), engine::Vec2(0, 0));  // back down once the keyboard closed
        // The checks that use profile come before this line, because the director running its
        // scene is destroyed here.
        engine::Director::destroyInstance();
        // The teardown took the view settings along, so the 480 by 320 design size is set again
        // before the next scene is laid out.
        engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(480, 320,
                                                                                  engine::ResolutionPolicy::FIXED_HEIGHT);
    }
}

TEST_F(PlayerProfileSceneTest, NameFieldTakesAtMostTenCharacters) {
    playerProfileScene* profile = open();
    // The text has 20 characters and arrives in a single insert, so the limit has to cut within
    // one insert: the first ten, "Alexandrin", are kept.
    rename(profile, "Alexandrina Victoria");
    EXPECT_EQ(store.get(SettingsKeys::playername), "Alexandrin");
    EXPECT_EQ(profile->nameField->getMaxLength(), 10);
}

// The longest names shrink to stay in the left column instead of running under the avatars.
TEST_F(PlayerProfileSceneTest, LongNameStaysInTheLeftColumn) {
    playerProfileScene* profile = open();
    rename(profile, "WWWWWWWWWW");
    // A separate label with the field's font and its current, already reduced size measures how
    // wide the text really is, whatever width the field itself claims.
    auto* probe = engine::Label::createWithTTF("WWWWWWWWWW", profile->nameField->getFontName(),
                                               profile->nameField->getFontSize());
    // Position minus half the width gives the left edge of a field anchored at its centre. It is
    // in the panel's own coordinates, so it can be compared with the panel's width below.
    float left = profile->nameField->getPositionX() - profile->nameField->getContentSize().width / 2;
    EXPECT_LE(left + probe->getContentSize().width, profile->leftPanel->getContentSize().width);
    // Shows that the name fits because the font shrank, and not because it was narrow enough at
    // full size.
    EXPECT_LT(profile->nameField->getFontSize(), playerProfileScene::kNameFontSize);
}

// The pencil sits left of the name, neither covering the other nor leaving the screen, from a
// 4:3 tablet to a 20:9 phone, with a long name too.
TEST_F(PlayerProfileSceneTest, ThePencilStaysClearOfTheNameAtEveryShape) {
    struct Frame {
        float w, h;
    };
    // Eleven letters, one more than the field accepts by typing, so a stored name can be longer
    // than an entered one.
    store.set(SettingsKeys::playername, "Alexandrina");
    // Width to height runs 1.33, 1.5, 1.78 and 2.22.
    for (const Frame f : {Frame{2048, 1536}, Frame{960, 640}, Frame{1280, 720}, Frame{2400, 1080}}) {
        engine::Director::getInstance()->getOpenGLView()->setFrameSize(f.w, f.h);
        // The design size is applied again after the frame changes and before open(), so that the
        // scene is laid out for the new shape.
        engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(
            480, 320, engine::ResolutionPolicy::FIXED_HEIGHT);
        playerProfileScene* profile = open();
        engine::Node* pencil = profile->leftPanel->getChildByName(playerProfileScene::kEditPencilName);
        ASSERT_NE(pencil, nullptr) << f.w;
        // World boxes put the pencil, the name and the panel in one coordinate space, whatever
        // their parents are.
        const engine::Rect p = pencil->getWorldBoundingBox();
        const engine::Rect name = profile->nameField->getWorldBoundingBox();  // the name begins at its left
        EXPECT_GE(p.getMinX(), 0) << f.w << ": the pencil is cut off";
        EXPECT_LE(p.getMaxX(), name.getMinX()) << f.w << ": the pencil covers the name";
        EXPECT_LE(name.getMaxX(), profile->leftPanel->getWorldBoundingBox().getMaxX() + 0.5f) << f.w;
    }
}

// The screen makes room only for an on-screen keyboard that reports its height, and only as
// much as the name field needs; a desktop's real keyboard moves nothing (no black band).
TEST_F(PlayerProfileSceneTest, AnOnScreenKeyboardLiftsTheNameFieldClearOfIt) {
    struct Case {
        const char* id;
        float keyboard;
        bool lifts;
    };
    for (const Case& c : {Case{"no on-screen keyboard", 0, false}, Case{"a phone keyboard", 150, true}}) {
        // The height has to be set before the tap, since the tap opens the keyboard and the lift
        // depends on this value.
        engine::ui::IMEDispatcher::getInstance()->setScreenKeyboardHeight(c.keyboard);
        playerProfileScene* profile = open();
        tap(profile->nameField);
        step(0.6f);
        // Measured while the keyboard is still open. For a height of 150 the field's lower edge
        // must lie between 150 and 160.
        const float bottom = profile->nameField->getWorldBoundingBox().getMinY();
        if (c.lifts) {
            EXPECT_GE(bottom, c.keyboard) << c.id << ": the field is above the keyboard";
            EXPECT_LE(bottom, c.keyboard + 10) << c.id << ": and no higher than it needs";
        } else {
            EXPECT_FLOAT_EQ(profile->getPositionY(), 0) << c.id;
        }
        profile->nameField->detachWithIME();
        step(0.6f);
        EXPECT_FLOAT_EQ(profile->getPositionY(), 0) << c.id;
    }
    // The dispatcher is shared by the whole process, so the height goes back to 0 for the tests
    // that follow.
    engine::ui::IMEDispatcher::getInstance()->setScreenKeyboardHeight(0);
}

TEST_F(PlayerProfileSceneTest, GuestChoosingAvatarSevenStoresAndShowsIt) {
    playerProfileScene* profile = open();
    auto* seven = profile->avatarList->findDescendantByName("gamePlayer7.png");
    ASSERT_NE(seven, nullptr);
    tap(seven);
    EXPECT_EQ(store.get(SettingsKeys::playerimage), "gamePlayer7.png");
    // The button is looked up again by tag after the tap, and then compared with avatarButton: the
    // tag and the member must still lead to the same button once the picture has changed.
    auto* shown = dynamic_cast<engine::ui::Button*>(profile->leftPanel->getChildByTag(playerProfileScene::kTagAvatarButton));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, profile->avatarButton);
    EXPECT_EQ(shown->getRendererNormal()->getFile(), "gamePlayer7.png");
}

TEST_F(PlayerProfileSceneTest, SocialPlayersAvatarsDoNothing) {
    store.set(SettingsKeys::isFacebookLogin, true);
    store.set(SettingsKeys::playerimage, "https://graph.facebook.com/42/picture?width=120&height=116");
    playerProfileScene* profile = open();
    // The same tap that changes the picture for a guest must leave the stored address as it was,
    // because the login flag was set before open().
    tap(profile->avatarList->findDescendantByName("gamePlayer7.png"));
    EXPECT_EQ(store.get(SettingsKeys::playerimage), "https://graph.facebook.com/42/picture?width=120&height=116");
    EXPECT_NE(profile->leftPanel->getChildByName(playerProfileScene::kRemotePictureName), nullptr);
}

// Every visible text of the node and its children, in tree order.
void collectTexts(engine::Node* node, std::vector<std::string>& out) {
    if (!node->isVisible()) return;
    if (auto* label = dynamic_cast<engine::Label*>(node)) out.push_back(label->getString());
    for (engine::Node* child : node->getChildren()) collectTexts(child, out);
}

TEST_F(PlayerProfileSceneTest, StatsOpensTheStatisticsOverTheAvatarsAndClosesAgain) {
    store.set(SettingsKeys::statgameseasy, 8);
    store.set(SettingsKeys::statwinseasy, 6);
    store.set(SettingsKeys::statgames2000, 3);
    store.set(SettingsKeys::statwins2000, 1);
    store.set(SettingsKeys::statbestmargin, 12);
    store.set(SettingsKeys::statstreak, 2);
    playerProfileScene* profile = open();
    ASSERT_NE(profile, nullptr);
    engine::Node* stats = profile->findDescendantByName(playerProfileScene::kStatisticsButtonName);
    ASSERT_NE(stats, nullptr);
    tap(stats);
    engine::Node* panel = profile->findDescendantByName(playerProfileScene::kStatisticsPanelName);
    ASSERT_NE(panel, nullptr);
    std::vector<std::string> texts;
    collectTexts(panel, texts);
    const std::vector<std::string> expected = {
        "TABLE", "GAMES", "WINS", "WON",
        "COMPUTER EASY", "8", "6", "75%",
        "COMPUTER EXPERT", "0", "0", "-",
        "TABLE 1000", "0", "0", "-",
        "TABLE 2000", "3", "1", "33%",
        "TABLE 10000", "0", "0", "-",
        "BEST MARGIN: 12 boxes", "STREAK: 2"};
    EXPECT_EQ(texts, expected);
    // The panel lies inside the screen, between the bars, and covers the avatars.
    const engine::Rect box = panel->getWorldBoundingBox();
    const engine::Rect screen(engine::Director::getInstance()->getVisibleOrigin(),
                              engine::Director::getInstance()->getVisibleSize());
    EXPECT_TRUE(screen.containsPoint(box.origin) && screen.containsPoint(Vec2(box.getMaxX(), box.getMaxY()) - Vec2(1, 1)));
    engine::Node* avatar = profile->findDescendantByName("gamePlayer7.png");
    ASSERT_NE(avatar, nullptr);
    tap(avatar);
    EXPECT_EQ(store.get(SettingsKeys::playerimage), "avtar.png") << "the avatars under the panel take no touch";
    tap(stats);
    EXPECT_EQ(profile->findDescendantByName(playerProfileScene::kStatisticsPanelName), nullptr);
}

TEST_F(PlayerProfileSceneTest, BackButtonAndBackKeyReturnToTheMenu) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        playerProfileScene* profile = open();
        if (key) keyBack();
        else tap(profile->findDescendantByName(playerProfileScene::kBackButtonName));
        // The change of scene needs a little time to take effect before the running layer's name
        // is read.
        step(0.1f);
        EXPECT_EQ(runningLayerName(), "menuScene");
        // Without this the back key pass would start from the menu that the back button pass left
        // running.
        engine::Director::destroyInstance();
        engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(480, 320,
                                                                                  engine::ResolutionPolicy::FIXED_HEIGHT);
    }
}

}  // namespace
