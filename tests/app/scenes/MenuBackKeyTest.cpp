// The back key on the menu: each popup closes by itself (the one on top first), a granted reward
// stays, and only the bare menu leaves for the login scene.
#include <gtest/gtest.h>

#include <functional>

#include "MenuFixture.h"
#include "kit/SettingsKeys.h"
#include "kit/Utilities.h"
#include "app/scenes/HomeScene.h"
#include "engine/Label.h"

namespace {

// Plays the back key against a running menu and reads from the scene graph what it closed. Each
// test opens something on the menu that startMenu returns, sends the key through the engine's
// event dispatcher, and then looks for the popup and for the running scene. Popups that are hidden
// and popups that are removed both count as closed, so the search for them accepts a null node.
// The menu pointer is usable only while the menu's scene runs, so the tests look at it before the
// press that leaves.
class MenuBackKeyTest : public MenuTest {
protected:
    static void pressBack() {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
        events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
        step(0.5f);  // slides finish, a scene change lands
    }
    bool onLoginScene() const {
        engine::Scene* s = scene();
        if (!s) return false;
        for (engine::Node* child : s->getChildren())
            if (dynamic_cast<homeScene*>(child)) return true;
        return false;
    }
    // Walks up to the root, because a visible node under a hidden parent is not on screen. Null
    // counts as not shown, which covers popups that are removed when they close.
    static bool shownOnScreen(const engine::Node* node) {
        if (!node) return false;
        for (; node; node = node->getParent())
            if (!node->isVisible()) return false;
        return true;
    }
    // Matches the whole string of a label, not a part of it, on the node or anywhere below it. The
    // node must not be null, so the caller asserts that first.
    static bool showsText(engine::Node* node, const std::string& text) {
        if (auto* label = dynamic_cast<engine::Label*>(node); label && label->getString() == text) return true;
        for (engine::Node* child : node->getChildren())
            if (showsText(child, text)) return true;
        return false;
    }
    engine::Node* overlayNamed(const std::string& name) const {
        return scene() ? scene()->getChildByName(name) : nullptr;
    }
};

struct PopupCase {
    const char* name;
    std::function<void(menuScene*)> open;
    // The node that shows the popup, found again after it was opened.
    std::function<engine::Node*(menuScene*)> find;
};

TEST_F(MenuBackKeyTest, BackClosesEachPopupAndStaysOnTheMenu) {
    const auto v = [] { return engine::Director::getInstance()->getVisibleSize(); };
    // Once a popup is closed, find returns null or a hidden node: the settings panel and the wheel
    // are members of the menu that stay and turn invisible, the others are looked up on the scene
    // by name or tag.
    const PopupCase cases[] = {
        {"settings panel", [](menuScene* m) { m->settingsButtonPressed(nullptr, menuScene::TouchType::ENDED); },
         [](menuScene* m) { return static_cast<engine::Node*>(m->settingsLayer); }},
        {"privacy policy",
         [&](menuScene* m) {
             m->renderPrivacylayout(v(), engine::Vec2(), Utilities::create(), "Privacy Policy", menuScene::privacyPolicyText());
         },
         [](menuScene* m) { return m->getScene()->getChildByName(menuScene::kTextPanelName); }},
        {"how to play",
         [&](menuScene* m) {
             m->renderPrivacylayout(v(), engine::Vec2(), Utilities::create(), "How to Play", menuScene::howToPlayText());
         },
         [](menuScene* m) { return m->getScene()->getChildByName(menuScene::kTextPanelName); }},
        {"wheel", [](menuScene* m) { m->dailyBonusClick(nullptr, menuScene::TouchType::ENDED); },
         [](menuScene* m) { return static_cast<engine::Node*>(m->spinLayer); }},
        {"player count", [](menuScene* m) { m->renderSelectionPlayerLayout(); },
         [](menuScene* m) { return m->getScene()->getChildByTag(menuScene::kTagPlayerCountDialog); }},
        {"alert", [](menuScene* m) { m->renderAlertView("Something went wrong!\nplease try on later", true, false); },
         [](menuScene* m) { return m->getScene()->getChildByTag(menuScene::kTagAlert); }},
    };
    for (const PopupCase& c : cases) {
        install();
        menuScene* m = startMenu();
        c.open(m);
        step(0.5f);
        ASSERT_TRUE(shownOnScreen(c.find(m))) << c.name;
        pressBack();
        // These two are assertions because the next line uses m, which is known to be alive only
        // while its scene is running.
        ASSERT_FALSE(onLoginScene()) << c.name;
        ASSERT_EQ(menu(), m) << c.name;
        EXPECT_FALSE(shownOnScreen(c.find(m))) << c.name;
        pressBack();  // the bare menu now
        EXPECT_TRUE(onLoginScene()) << c.name;
    }
}

TEST_F(MenuBackKeyTest, TheTopPopupClosesFirst) {
    install();
    menuScene* m = startMenu();
    m->settingsButtonPressed(nullptr, menuScene::TouchType::ENDED);
    step(0.5f);
    // Called directly, because a tap on the panel's entry also slides the settings panel away and
    // would leave one popup instead of two.
    m->renderPrivacylayout(engine::Director::getInstance()->getVisibleSize(), engine::Vec2(), Utilities::create(),
                           "How to Play", menuScene::howToPlayText());
    pressBack();
    EXPECT_EQ(overlayNamed(menuScene::kTextPanelName), nullptr);
    EXPECT_EQ(m->textPanel, nullptr);
    EXPECT_TRUE(m->settingsLayer->isVisible());  // under the text panel, still open
    pressBack();
    EXPECT_FALSE(m->settingsLayer->isVisible());

    // The wheel's own alert goes before the wheel.
    m->dailyBonusClick(nullptr, menuScene::TouchType::ENDED);
    m->showSpinRefusal();
    ASSERT_NE(alertOnWheel(), nullptr);
    pressBack();
    EXPECT_EQ(alertOnWheel(), nullptr);
    EXPECT_TRUE(m->spinLayer->isVisible());
    pressBack();
    EXPECT_FALSE(m->spinLayer->isVisible());
    EXPECT_FALSE(onLoginScene());
}

TEST_F(MenuBackKeyTest, SettingsPanelStillSlidingInSlidesOutAndOpensAgain) {
    install();
    menuScene* m = startMenu();
    m->settingsButtonPressed(nullptr, menuScene::TouchType::ENDED);
    step(0.1f);
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    // Only the release is sent, without a press before it, and it is enough to close the panel.
    events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
    step(0.5f);
    EXPECT_FALSE(m->settingsLayer->isVisible());
    // 480 is the right edge of the 480-unit-wide screen, so the panel is fully outside; when open
    // it stands at 480 * 0.7 = 336.
    EXPECT_FLOAT_EQ(m->settingsLayer->getPositionX(), 480);
    m->settingsButtonPressed(nullptr, menuScene::TouchType::ENDED);
    step(0.5f);
    EXPECT_TRUE(m->settingsLayer->isVisible());
    EXPECT_FLOAT_EQ(m->settingsLayer->getPositionX(), 480 * 0.7f);
}

TEST_F(MenuBackKeyTest, LeaderboardClosesAndTheMenuStays) {
    install();
    menuScene* m = startMenu();
    tap(m->getChildByName(menuScene::kLeaderboardButtonName));
    step(0.1f);
    ASSERT_NE(overlayNamed("leaderboard"), nullptr);
    EXPECT_TRUE(showsText(overlayNamed("leaderboard"), "Gridlark Leaderboard"));  // not its id
    pressBack();
    EXPECT_EQ(overlayNamed("leaderboard"), nullptr);
    EXPECT_EQ(menu(), m);
    EXPECT_FALSE(onLoginScene());
}

TEST_F(MenuBackKeyTest, RewardedVideoPlaysOnAndItsRewardIsKept) {
    install();
    store().set(SettingsKeys::availablechips, 50000);
    menuScene* m = startMenu();
    tap(m->getChildByName(menuScene::kFreeChipsName));  // caches the video
    step(1.1f);
    tap(m->getChildByName(menuScene::kFreeChipsName));  // shows it
    step(0.1f);
    ASSERT_NE(overlayNamed("advert:rewarded"), nullptr);
    // The key must neither close the video nor leave the menu under it, or the reward would be
    // lost.
    pressBack();
    EXPECT_NE(overlayNamed("advert:rewarded"), nullptr);
    EXPECT_EQ(menu(), m);
    // About 0.6 s of the video has passed by now, so waiting its full length plus half a second
    // goes beyond its end. The reward is then 50300 - 50000 = 300 chips.
    step(static_cast<float>(services::DesktopConfig::get().rewardedSeconds) + 0.5f);
    EXPECT_EQ(overlayNamed("advert:rewarded"), nullptr);
    EXPECT_EQ(store().get(SettingsKeys::availablechips), 50300);
    pressBack();  // the bare menu
    EXPECT_TRUE(onLoginScene());
    EXPECT_EQ(store().get(SettingsKeys::availablechips), 50300);
}

}  // namespace
