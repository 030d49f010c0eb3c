// Chips from the rewarded video and from opening the app through its reminder notification.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "engine/Label.h"
#include "services/Adverts.h"
#include "tests/services/ServiceFakes.h"

namespace {

// The desktop video loads (or fails to) 1 s after it is cached.
constexpr float kVideoLoad = 1.1f;

TEST_F(MenuTest, RewardedVideoAddsTheGrantedAmount) {
    struct {
        double granted;
        int wallet;
        const char* header;
    } cases[] = {
        {300, 50300, "50.3K"},
        {1234.75, 51234, "51.2K"},  // the integer part of the new total
        {0, 50000, "50K"},
    };
    // The advert service plays the video and grants the amount; the menu adds what was granted.
    // (A recording service stands in for the desktop one, whose video overlay is shown elsewhere.)
    servicestest::RecordingAdverts adverts;
    adverts.available = true;
    services::Adverts::setInstance(&adverts);
    for (const auto& c : cases) {
        install();
        store().set(SettingsKeys::availablechips, 50000);
        menuScene* m = startMenu();
        adverts.shown.clear();
        tap(m->getChildByName(menuScene::kFreeChipsName));
        EXPECT_EQ(adverts.shown, std::vector<std::string>{"rewarded"});
        adverts.finishVideo(c.granted);
        EXPECT_EQ(store().get(SettingsKeys::availablechips), c.wallet) << c.granted;
        EXPECT_EQ(m->headerChipsLabel->getString(), c.header) << c.granted;
        EXPECT_TRUE(engine::Director::getInstance()->getEventDispatcher()->isEnabled());
        EXPECT_EQ(alertOnScene(), nullptr);
    }
    services::Adverts::setInstance(nullptr);
}

// A tap while the video is not loaded yet (right after the menu opens, right after a video)
// always answers: the spinner, then the video, or the message when none comes.
TEST_F(MenuTest, FreeChipsAnswersEveryTap) {
    enum class Service { LoadsLater, FailsToLoad, NeverAnswers };
    struct {
        const char* id;
        Service service;
        float waited;       // after the tap
        bool videoShown;
        const char* alert;  // nullptr: no alert
    } cases[] = {
        {"loads a second later", Service::LoadsLater, 1.5f, true, nullptr},
        {"fails to load", Service::FailsToLoad, 1.5f, false, menuScene::kNoVideo},
        {"never answers: still waiting", Service::NeverAnswers, 5.0f, false, nullptr},
        {"never answers: the wait runs out", Service::NeverAnswers, 9.0f, false, menuScene::kNoVideo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        servicestest::RecordingAdverts silent;
        install();
        menuScene* m = startMenu();
        services::desktopAdverts().reset();  // nothing loaded: the first moments of the menu
        services::DesktopConfig::get().failAdvertLoading = c.service == Service::FailsToLoad;
        if (c.service == Service::NeverAnswers) services::Adverts::setInstance(&silent);
        tap(m->getChildByName(menuScene::kFreeChipsName));
        ASSERT_NE(m->loadingOverlay, nullptr);
        EXPECT_TRUE(m->loadingOverlay->isVisible());  // the spinner at once
        step(c.waited);
        const bool shown = c.service == Service::NeverAnswers
                               ? !silent.shown.empty()
                               : scene()->findDescendantByName("advert:rewarded") != nullptr;
        EXPECT_EQ(shown, c.videoShown);
        if (c.alert) EXPECT_EQ(alertText(alertOnScene()), c.alert);
        else EXPECT_EQ(alertOnScene(), nullptr);
        EXPECT_EQ(m->loadingOverlay->isVisible(), !c.videoShown && !c.alert);
        EXPECT_EQ(store().get(SettingsKeys::availablechips), 50000);
        services::Adverts::setInstance(nullptr);
        services::DesktopConfig::get().failAdvertLoading = false;
    }
}

TEST_F(MenuTest, FailedVideoLoadSaysSo) {
    services::DesktopConfig::get().failAdvertLoading = true;
    menuScene* m = startMenu();
    step(kVideoLoad);
    EXPECT_EQ(alertOnScene(), nullptr);  // nobody listened to the first failure
    tap(m->getChildByName(menuScene::kFreeChipsName));
    step(kVideoLoad);
    EXPECT_EQ(alertText(alertOnScene()), menuScene::kNoVideo);
    EXPECT_EQ(store().get(SettingsKeys::availablechips), 50000);
}

// A reward from a misbehaving advert service must not corrupt the wallet.
TEST_F(MenuTest, OddRewardAmountsAreSafe) {
    struct {
        double granted;
        int wallet;
    } cases[] = {{-500, 50000}, {std::nan(""), 50000}, {1e300, INT_MAX}};
    for (const auto& c : cases) {
        install();
        store().set(SettingsKeys::availablechips, 50000);
        menuScene* m = startMenu();
        m->reward("rewarded", "chips", c.granted);
        EXPECT_EQ(store().get(SettingsKeys::availablechips), c.wallet) << c.granted;
    }
}

TEST_F(MenuTest, RewardBeforeFirstRunCreditsNothing) {
    menuScene* m = startMenu();
    store().set(SettingsKeys::appInstalled, false);
    m->reward("rewarded", "chips", 300);
    EXPECT_EQ(store().get(SettingsKeys::availablechips), 50000);
}

TEST_F(MenuTest, NotificationBonusEachTimeTheAppOpensFromIt) {
    openedFromNotification = true;
    menuScene* m = startMenu();
    EXPECT_EQ(store().get(SettingsKeys::availablechips), 75000);
    EXPECT_EQ(m->headerChipsLabel->getString(), "75K");
    engine::Node* alert = alertOnScene();
    EXPECT_EQ(alertText(alert), "Congratulation! \n You won 25000 chips.");
    ASSERT_NE(alert, nullptr);
    engine::Node* box = alert->getChildByTag(menuScene::kTagAlertBox);
    EXPECT_FLOAT_EQ(box->getContentSize().width, 360 * 0.8f);  // the small alert

    startMenu();  // opened from the notification again the same day
    EXPECT_EQ(store().get(SettingsKeys::availablechips), 100000);
}

TEST_F(MenuTest, NoNotificationNoBonus) {
    openedFromNotification = false;
    startMenu();
    step(1.0f);
    EXPECT_EQ(store().get(SettingsKeys::availablechips), 50000);
    EXPECT_EQ(alertOnScene(), nullptr);
}

}  // namespace
