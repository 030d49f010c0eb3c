// The settings panel: sliding in and out, the switches, the text panels, logout, rate and exit.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "engine/Layer.h"
#include "engine/ui/Switch.h"
#include "engine/ui/Text.h"

namespace {

// Works the settings panel by touch and checks its position, the stored settings and the effects
// outside the menu. openSettings starts a new menu, taps the settings button and waits for the
// slide; entry then finds a control inside the panel by its tag. The panel is one layer that is
// hidden and shown again, not rebuilt, so pointers into it stay good while their menu lives.
// Stored values can be read right after a tap, while slides, removals and scene changes need step.
class MenuSettingsTest : public MenuTest {
protected:
    menuScene* openSettings() {
        menuScene* m = startMenu();
        tap(m->getChildByName(menuScene::kSettingsButtonName));
        step(0.45f);
        return m;
    }
    static engine::Node* entry(menuScene* m, int tag) {
        // Passes over nodes that are not widgets and over the panel's direct children, even if
        // they carry the tag. The result is null when nothing is left, which tap reports as a
        // failure.
        for (engine::Node* node : descendants(m->settingsLayer))
            if (node->getTag() == tag && dynamic_cast<engine::ui::Widget*>(node) &&
                node->getParent() != m->settingsLayer)
                return node;
        return nullptr;
    }
    static std::vector<engine::Node*> descendants(engine::Node* root) {
        std::vector<engine::Node*> out;
        // Lists each child before its own descendants and leaves out the root: a root with A,
        // which holds A1, and then B gives A, A1, B.
        for (engine::Node* child : root->getChildren()) {
            out.push_back(child);
            for (engine::Node* n : descendants(child)) out.push_back(n);
        }
        return out;
    }
};

TEST_F(MenuSettingsTest, PanelSlidesInOnceAndOut) {
    menuScene* m = startMenu();
    engine::Layer* panel = m->settingsLayer;
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FLOAT_EQ(panel->getPositionX(), 480);  // just outside the right edge

    tap(m->getChildByName(menuScene::kSettingsButtonName));
    EXPECT_TRUE(panel->isVisible());
    // Taken after the opening click, so any further click shows up as a difference.
    const size_t clicks = soundsPlayed("button-sound.wav");
    step(0.2f);
    tap(m->getChildByName(menuScene::kSettingsButtonName));  // shown: does nothing
    EXPECT_EQ(soundsPlayed("button-sound.wav"), clicks);
    // One action means the second tap did not stack another slide on the running one. It also
    // shows that the slide lasts longer than 0.2 s.
    EXPECT_EQ(panel->getNumberOfRunningActions(), 1u);
    step(0.25f);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 480 * 0.7f);
    tap(m->getChildByName(menuScene::kSettingsButtonName));
    EXPECT_EQ(panel->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 480 * 0.7f);

    tap(panel->findDescendantByName("settingsClose"));
    step(0.45f);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FLOAT_EQ(panel->getPositionX(), 480);

    tap(m->getChildByName(menuScene::kSettingsButtonName));  // opens again
    step(0.45f);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FLOAT_EQ(panel->getPositionX(), 480 * 0.7f);
}

TEST_F(MenuSettingsTest, SwitchesStartFromTheSettingsAndWriteThem) {
    install();
    // Written before the menu starts, so the switch has to take its first position from the store.
    store().set(SettingsKeys::vibration, false);
    menuScene* m = openSettings();
    auto* sound = dynamic_cast<engine::ui::Switch*>(entry(m, menuScene::kTagSoundSwitch));
    auto* vibration = dynamic_cast<engine::ui::Switch*>(entry(m, menuScene::kTagVibrationSwitch));
    ASSERT_TRUE(sound && vibration);
    EXPECT_TRUE(sound->isOn());
    EXPECT_FALSE(vibration->isOn());
    tap(vibration);
    EXPECT_TRUE(store().get(SettingsKeys::vibration));
    tap(vibration);
    EXPECT_FALSE(store().get(SettingsKeys::vibration));
    EXPECT_TRUE(store().get(SettingsKeys::sound));
}

TEST_F(MenuSettingsTest, SoundSwitchSilencesFromTheNextTouch) {
    menuScene* m = openSettings();
    auto* sound = dynamic_cast<engine::ui::Switch*>(entry(m, menuScene::kTagSoundSwitch));
    ASSERT_NE(sound, nullptr);
    size_t clicks = soundsPlayed("button-sound.wav");
    tap(sound);
    EXPECT_FALSE(store().get(SettingsKeys::sound));
    EXPECT_EQ(soundsPlayed("button-sound.wav"), clicks + 1);  // the touch that switched it off clicks

    clicks = soundsPlayed("button-sound.wav");
    tap(m->settingsLayer->findDescendantByName("settingsClose"));
    EXPECT_EQ(soundsPlayed("button-sound.wav"), clicks);

    step(0.45f);
    tap(m->getChildByName(menuScene::kSettingsButtonName));
    step(0.45f);
    // The pointer from before the close is still good, because closing hides the panel and keeps
    // its controls.
    tap(sound);  // back on: this touch is still silent, the next ones click
    EXPECT_TRUE(store().get(SettingsKeys::sound));
    // Same count as before the close: the taps on close, on settings and on the switch were all
    // silent.
    EXPECT_EQ(soundsPlayed("button-sound.wav"), clicks);
}

TEST_F(MenuSettingsTest, TextPanelsOpenWithTheirTextAndClose) {
    struct {
        int tag;
        const char* title;
        const char* opening;
    } cases[] = {
        {menuScene::kTagPrivacyEntry, "Privacy Policy",
         "At GRIDLARK Game We concern and respect the privacy of our game users."},
        {menuScene::kTagHowToPlayEntry, "How to Play",
         "The gridlark\u2019s intention is to amuse the users as much as possible."},
    };
    for (const auto& c : cases) {
        menuScene* m = openSettings();
        tap(entry(m, c.tag));
        engine::Node* panel = scene()->getChildByName(menuScene::kTextPanelName);
        ASSERT_NE(panel, nullptr) << c.title;
        auto* body = dynamic_cast<engine::ui::Text*>(panel->findDescendantByName("textPanelBody"));
        ASSERT_NE(body, nullptr);
        // rfind with position 0 can match only at the start, so a result of 0 means the body
        // begins with this text.
        EXPECT_EQ(body->getString().rfind(c.opening, 0), 0u) << c.title;
        step(0.45f);
        EXPECT_FALSE(m->settingsLayer->isVisible());  // the panel slid away first
        tap(panel->findDescendantByName("textPanelClose"));
        step(0.05f);
        EXPECT_EQ(scene()->getChildByName(menuScene::kTextPanelName), nullptr) << c.title;
    }
}

TEST_F(MenuSettingsTest, RulesTextTellsHowTheGamePlays) {
    const std::string& rules = menuScene::howToPlayText();
    for (const char* fact : {"1) Play now", "2) 1000$ Table", "3) 2000$ Table", "10 seconds", "two turns run out",
                             "1000 chips", "2000 chips", "10000 chips", "pot", "free"})
        EXPECT_NE(rules.find(fact), std::string::npos) << fact;
    // Lower bounds that would catch a cut or empty text. size() counts bytes, not characters, so a
    // curly apostrophe in UTF-8 counts as three.
    EXPECT_GT(rules.size(), 1800u);
    EXPECT_GT(menuScene::privacyPolicyText().size(), 1000u);
}

TEST_F(MenuSettingsTest, LogoutKeepsChipsAndStatistics) {
    install();
    store().set(SettingsKeys::availablechips, 12345);
    store().set(SettingsKeys::playedgame, 7);
    store().set(SettingsKeys::playergamewin, 3);
    // Name and picture are set away from their logged-out values, so the checks below see a real
    // reset. Chips and counts get values of their own to show that they were left alone.
    store().set(SettingsKeys::playername, "Zed");
    store().set(SettingsKeys::playerimage, "gamePlayer3.png");
    menuScene* m = openSettings();
    tap(entry(m, menuScene::kTagLogoutEntry));
    EXPECT_EQ(store().get(SettingsKeys::playername), "Guest");
    EXPECT_EQ(store().get(SettingsKeys::playerimage), "avtar.png");
    EXPECT_EQ(store().get(SettingsKeys::availablechips), 12345);
    EXPECT_EQ(store().get(SettingsKeys::playedgame), 7);
    EXPECT_EQ(store().get(SettingsKeys::playergamewin), 3);
    // Read before any frame runs: the scene is only queued here and lands on a later frame.
    EXPECT_NE(engine::Director::getInstance()->getNextScene(), nullptr);  // the login scene comes next
}

TEST_F(MenuSettingsTest, RateOpensTheStorePage) {
    menuScene* m = openSettings();
    tap(entry(m, menuScene::kTagRateEntry));
    ASSERT_FALSE(engine::Device::getRecord().openedURLs.empty());
    EXPECT_EQ(engine::Device::getRecord().openedURLs.back(), menuScene::kMarketLink);
}

TEST_F(MenuSettingsTest, ExitEndsThroughTheShell) {
    int ended = 0;
    // Set before the tap. The count also shows that the end is requested once and not twice.
    engine::Director::getInstance()->setEndHandler([&] { ++ended; });
    menuScene* m = openSettings();
    tap(entry(m, menuScene::kTagExitEntry));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

TEST_F(MenuTest, BackKeyGoesToTheLoginScene) {
    startMenu();
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
    events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
    // The key has already queued the scene; one frame later it is running and menu() finds no
    // menuScene.
    engine::Scene* next = engine::Director::getInstance()->getNextScene();
    ASSERT_NE(next, nullptr);
    step(0.05f);
    EXPECT_EQ(menu(), nullptr);
}

}  // namespace
