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

TEST_F(MenuTest, VideoNotReadyShowsNothing) {
    menuScene* m = startMenu();
    services::desktopAdverts().reset();  // the cached video is gone
    tap(m->getChildByName(menuScene::kFreeChipsName));
    step(0.5f);
    EXPECT_EQ(store().get(SettingsKeys::availablechips), 50000);
    EXPECT_EQ(alertOnScene(), nullptr);
}

TEST_F(MenuTest, FailedVideoLoadShowsTheAlert) {
    services::DesktopConfig::get().failAdvertLoading = true;
    menuScene* m = startMenu();
    step(kVideoLoad);
    EXPECT_EQ(alertOnScene(), nullptr);  // nobody listened to the first failure
    tap(m->getChildByName(menuScene::kFreeChipsName));
    step(kVideoLoad);
    EXPECT_EQ(alertText(alertOnScene()), "Something went wrong!\nplease try on later");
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
