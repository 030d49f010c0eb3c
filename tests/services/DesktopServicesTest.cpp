#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "services/desktop/DesktopConfig.h"
#include "services/desktop/DesktopServices.h"
#include "services/desktop/Overlay.h"

using namespace services;

namespace {
// Turns the callbacks of all four listener interfaces into short strings in one list. One
// comparison then checks the content, the order and that nothing extra arrived. Login messages and
// error texts are dropped, so tests do not depend on their wording.
struct Recorder : SocialListener, AdvertListener, LeaderboardListener, ShareListener {
    std::vector<std::string> events;
    void onLogin(bool ok, const std::string&) override { events.push_back(ok ? "login:ok" : "login:failed"); }
    void onGetUserInfo(const SocialProfile& p) override { events.push_back("profile:" + p.userId + ":" + p.firstName); }
    void adViewDidReceiveAd(const std::string& n) override { events.push_back("received:" + n); }
    void adViewDidFailToReceiveAdWithError(const std::string& n, const std::string&) override {
        events.push_back("failed:" + n);
    }
    void adViewDidDismissScreen(const std::string& n) override { events.push_back("dismissed:" + n); }
    // The cast drops any fraction, so an amount of 250.0 is recorded as "250".
    void reward(const std::string& n, const std::string& currency, double amount) override {
        events.push_back("reward:" + n + ":" + currency + ":" + std::to_string(static_cast<int>(amount)));
    }
    void onScoreSubmitted(const std::string& n, long long s) override {
        events.push_back("submitted:" + n + ":" + std::to_string(s));
    }
    void onShareState(int state, const std::string&) override { events.push_back("share:" + std::to_string(state)); }
};

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/gridlark-services-XXXXXX";
        dir = mkdtemp(tmpl);
        DesktopConfig& c = DesktopConfig::get();
        c = DesktopConfig{};
        c.dataFolder = dir + "/";
        engine::Director::destroyInstance();
        auto* d = engine::Director::getInstance();
        d->getOpenGLView()->setFrameSize(960, 640);
        d->getOpenGLView()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FIXED_HEIGHT);
        d->runWithScene(engine::Scene::create());
        useDesktopServices();
    }
    void TearDown() override {
        desktopSocial().reset();
        desktopAdverts().reset();
        desktopLeaderboard().reset();
        OverlayHost::get().hideAll();
        engine::Director::destroyInstance();
        std::filesystem::remove_all(dir);
    }
    void step(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
    }
    void tapCentre() {
        auto* e = engine::Director::getInstance()->getEventDispatcher();
        e->dispatchTouch(engine::EventTouch::EventCode::BEGAN, 1, engine::Vec2(240, 160));
        e->dispatchTouch(engine::EventTouch::EventCode::ENDED, 1, engine::Vec2(240, 160));
    }
    engine::Node* overlayNamed(const std::string& name) {
        return engine::Director::getInstance()->getRunningScene()->getChildByName(name);
    }
    std::string dir;
    Recorder rec;
};
}  // namespace

TEST_F(ServicesTest, SocialLoginWithAConfiguredProfileDeliversItLaterAndIsRemembered) {
    DesktopConfig::get().socialProfile = parseProfile("1234|Ada|Lovelace|ada@example.org|");
    DesktopSocial& s = desktopSocial();
    s.setListener(&rec);
    EXPECT_FALSE(s.isLoggedIn());
    s.login({"public_profile", "email"});
    EXPECT_TRUE(rec.events.empty());  // never inside the call
    step(1.0f);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"login:ok", "profile:1234:Ada"}));
    s.reset();  // a new run reads the remembered login from the data folder
    EXPECT_TRUE(s.isLoggedIn());
    s.logout();
    // Resetting again after the logout shows that the saved login is gone too, not just the one in
    // memory.
    s.reset();
    EXPECT_FALSE(s.isLoggedIn());
}

TEST_F(ServicesTest, SocialDialogCancelReportsAFailedLogin) {
    DesktopSocial& s = desktopSocial();
    s.setListener(&rec);
    s.login({"public_profile"});
    step(0.1f);
    engine::Node* dialog = overlayNamed("social:signin");
    // ASSERT ends the test here if the dialog is missing, because the next lookup goes through
    // this pointer.
    ASSERT_NE(dialog, nullptr);
    // The buttons sit at the bottom of the box: Continue on the left, Cancel on the right.
    engine::Node* cancel = dialog->getChildByName("panel")->getChildByName("button:Cancel");
    ASSERT_NE(cancel, nullptr);
    // The tap point comes from the button's own box, so the test keeps working if the dialog's
    // layout changes.
    engine::Rect r = cancel->getWorldBoundingBox();
    auto* e = engine::Director::getInstance()->getEventDispatcher();
    e->dispatchTouch(engine::EventTouch::EventCode::BEGAN, 1, engine::Vec2(r.getMidX(), r.getMidY()));
    e->dispatchTouch(engine::EventTouch::EventCode::ENDED, 1, engine::Vec2(r.getMidX(), r.getMidY()));
    step(1.0f);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"login:failed"}));
    EXPECT_EQ(overlayNamed("social:signin"), nullptr);
    EXPECT_FALSE(s.isLoggedIn());
}

TEST_F(ServicesTest, InterstitialIsAvailableAfterCachingAndClosesOnATapOrByItself) {
    DesktopAdverts& a = desktopAdverts();
    a.setListener(&rec);
    a.show("gameover");  // not cached: nothing
    EXPECT_EQ(overlayNamed("advert:gameover"), nullptr);
    a.cache("gameover");
    EXPECT_FALSE(a.isAvailable("gameover"));
    step(1.5f);
    EXPECT_TRUE(a.isAvailable("gameover"));
    a.show("gameover");
    step(0.1f);
    ASSERT_NE(overlayNamed("advert:gameover"), nullptr);
    tapCentre();
    EXPECT_EQ(overlayNamed("advert:gameover"), nullptr);
    EXPECT_FALSE(a.isAvailable("gameover"));  // used up

    // The first advert was used up, so a second one must be cached. This one is left alone until
    // its time has passed, with 0.2 s to spare.
    a.cache("gameover");
    step(1.5f);
    a.show("gameover");
    step(DesktopConfig::get().interstitialSeconds + 0.2f);
    EXPECT_EQ(overlayNamed("advert:gameover"), nullptr);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"received:gameover", "dismissed:gameover", "received:gameover",
                                                    "dismissed:gameover"}));
}

TEST_F(ServicesTest, RewardedVideoCountsDownThenGrantsTheConfiguredAmount) {
    DesktopConfig::get().rewardAmount = 250;
    DesktopAdverts& a = desktopAdverts();
    a.setListener(&rec);
    a.cache("rewarded");
    step(1.5f);
    a.show("rewarded");
    tapCentre();  // a video is not skipped by a tap
    // The two steps bracket the end of the video: it must still be open 0.5 s before the end and
    // be gone 0.5 s after it.
    step(DesktopConfig::get().rewardedSeconds - 0.5f);
    EXPECT_NE(overlayNamed("advert:rewarded"), nullptr);
    step(1.0f);
    EXPECT_EQ(overlayNamed("advert:rewarded"), nullptr);
    // The reward has to come before the dismissal, the same order RecordingAdverts::finishVideo
    // uses.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"received:rewarded", "reward:rewarded:chips:250", "dismissed:rewarded"}));
}

TEST_F(ServicesTest, FailedLoadingIsReported) {
    DesktopConfig::get().failAdvertLoading = true;
    DesktopAdverts& a = desktopAdverts();
    a.setListener(&rec);
    a.cache("rewarded");
    step(1.5f);
    EXPECT_FALSE(a.isAvailable("rewarded"));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"failed:rewarded"}));
}

TEST_F(ServicesTest, BannerFollowsTheRunningSceneUntilHidden) {
    DesktopAdverts& a = desktopAdverts();
    a.show("home");
    step(0.1f);
    ASSERT_NE(overlayNamed("advert:home"), nullptr);
    // overlayNamed searches the running scene, so finding the banner after this proves it is in
    // the new scene and did not stay behind in the old one.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    step(0.1f);
    EXPECT_NE(overlayNamed("advert:home"), nullptr);
    engine::Rect r = overlayNamed("advert:home")->getWorldBoundingBox();
    EXPECT_FLOAT_EQ(r.getMinY(), 0);  // along the bottom
    a.hide("home");
    EXPECT_EQ(overlayNamed("advert:home"), nullptr);
}

TEST_F(ServicesTest, LeaderboardKeepsSubmittedScoresOnlyWhenSignedIn) {
    DesktopLeaderboard& l = desktopLeaderboard();
    l.setListener(&rec);
    l.submitScore(Leaderboard::kName, 5000);
    EXPECT_TRUE(l.scores().empty());
    l.signin();
    l.submitScore(Leaderboard::kName, 7000);
    step(0.5f);
    EXPECT_EQ(l.scores().at("You"), 7000);
    // The score of 5000 sent before signing in leaves no event, not even a late one.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"submitted:Gridlark_leaderboard:7000"}));
    l.showAllLeaderboards();
    step(0.1f);
    EXPECT_NE(overlayNamed("leaderboard"), nullptr);
    tapCentre();
    EXPECT_EQ(overlayNamed("leaderboard"), nullptr);
}

TEST_F(ServicesTest, ShareWritesTheTextLinkAndImageIntoTheDataFolder) {
    std::string image = dir + "/snapshot.jpg";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // share() is called.
    std::ofstream(image) << "jpeg bytes";
    DesktopShare& s = desktopShare();
    s.setListener(&rec);
    s.share({"I won at Gridlark!", image, "https://example.org/gridlark", "Gridlark", true});
    step(0.5f);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"share:3"}));
    int found = 0;
    // The search is recursive so that the test does not depend on where below "shared" the files
    // are put.
    for (auto& e : std::filesystem::recursive_directory_iterator(dir + "/shared")) {
        if (e.path().filename() == "snapshot.jpg") ++found;
        if (e.path().filename() == "share.txt") ++found;
    }
    EXPECT_EQ(found, 2);
    // TearDown does not reset the share service, so its pointer to rec is cleared here, before the
    // fixture is destroyed.
    s.setListener(nullptr);
}

TEST(DesktopConfigTest, ParsesProfilesAndConfigFiles) {
    // A profile without an id is rejected, while missing fields at the end, as in "7|Ada", are
    // just left empty.
    EXPECT_FALSE(parseProfile("|Ada"));
    auto p = parseProfile("7|Ada");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->firstName, "Ada");
    EXPECT_EQ(p->pictureUrl, "");
    char tmpl[] = "/tmp/gridlark-cfg-XXXXXX";
    int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    // The comment line and the unknown key "bogus" are there to show that neither makes loading
    // fail.
    std::ofstream(tmpl) << "# desktop services\nsocial.profile=9|Bo|Li|b@x|\nadverts.reward=480\nadverts.fail=1\nbogus=2\n";
    DesktopConfig c;
    ASSERT_TRUE(loadDesktopConfigFile(tmpl, c));
    EXPECT_EQ(c.socialProfile->userId, "9");
    EXPECT_EQ(c.rewardAmount, 480);
    EXPECT_TRUE(c.failAdvertLoading);
    std::remove(tmpl);
}
