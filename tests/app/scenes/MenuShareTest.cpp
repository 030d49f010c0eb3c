// Share, leaderboard, and the menu letting go of the plug-ins when it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "MenuFixture.h"
#include "services/Adverts.h"
#include "services/Leaderboard.h"
#include "tests/services/ServiceFakes.h"

namespace {

namespace fs = std::filesystem;

// The share plug-in's record of the one share made, as "key: value" lines.
std::string readShareRecord(const std::string& servicesFolder) {
    // The search descends from "shared", so the depth at which the record lies doesn't matter; the
    // caller's path must end in a slash. The iterator throws when that folder doesn't exist, so
    // the empty result below means the folder is there but holds no share.txt.
    for (const auto& entry : fs::recursive_directory_iterator(servicesFolder + "shared"))
        if (entry.path().filename() == "share.txt") {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        }
    return "";
}

TEST_F(MenuTest, ShareSendsAPictureOfTheScreenWithTheTextAndLinks) {
    fs::create_directories(dir + "/share/");
    menuScene* m = startMenu();
    tap(m->getChildByName(menuScene::kShareButtonName));
    // The tap only asks for the picture; the capture runs while time is stepped, so file and
    // record can be checked only after this.
    step(0.5f);
    EXPECT_TRUE(fs::exists(dir + "/share/snapshot.jpg"));
    EXPECT_EQ(m->sharePath, dir + "/share/");
    const std::string record = readShareRecord(dir + "/services/");
    EXPECT_NE(record.find("text: Gridlark offers excellent artificial intelligence,full of fun for kids as well as "
                          "for adults and ways to enhance smartness."),
              std::string::npos)
        << record;
    EXPECT_NE(record.find(std::string("link: PlayStore Link ") + menuScene::kPlayStoreLink + " & AppStore Link " +
                          menuScene::kAppStoreLink),
              std::string::npos)
        << record;
}

TEST_F(MenuTest, LeavingBeforeTheCaptureIsSafe) {
    // The folder is made here too, so that a snapshot missing at the end can't be put down to a
    // missing folder.
    fs::create_directories(dir + "/share/");
    menuScene* m = startMenu();
    tap(m->getChildByName(menuScene::kShareButtonName));
    m->openMatch();
    engine::Director::getInstance()->destroyInstance();  // the menu goes before the capture runs
    // The director was just destroyed, so the frame is set up again before step runs on its
    // successor. From here m points to a menu that is gone and must not be used.
    setFrame(960, 640);
    step(0.2f);
    EXPECT_FALSE(fs::exists(dir + "/share/snapshot.jpg"));
}

TEST_F(MenuTest, LeaderboardSignsInWhenNeededAndShowsTheScores) {
    servicestest::RecordingLeaderboard board;
    board.signedIn = false;
    services::Leaderboard::setInstance(&board);
    menuScene* m = startMenu();
    // The test never sets signedIn to true itself: the second round expects no "signin" and so
    // relies on the first tap having signed the board in.
    for (bool signedIn : {false, true}) {
        board.calls.clear();
        tap(m->getChildByName(menuScene::kLeaderboardButtonName));
        std::vector<std::string> expected = {"scores Gridlark_leaderboard 2 2 5", "show"};
        // The whole call list is compared in order, so signing in has to come before the scores
        // are asked for.
        if (!signedIn) expected.insert(expected.begin(), "signin");
        EXPECT_EQ(board.calls, expected) << signedIn;
        EXPECT_EQ(board.listener, m);
    }
    m->onBackKey();
    EXPECT_EQ(board.listener, nullptr);
    // The board is a local object, so the global pointer to it must be cleared before the test
    // returns.
    services::Leaderboard::setInstance(nullptr);
}

class MenuAdvertsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        adverts.available = true;
        services::Adverts::setInstance(&adverts);
    }
    void TearDown() override {
        // The base goes first, while the recorder is still installed, so a menu torn down here can
        // still reach it. The pointer is cleared before the member it refers to is destroyed.
        MenuTest::TearDown();
        services::Adverts::setInstance(nullptr);
    }
    servicestest::RecordingAdverts adverts;
};

TEST_F(MenuAdvertsTest, MenuHidesTheBannerAndCachesTheVideo) {
    startMenu();
    EXPECT_EQ(adverts.hidden, std::vector<std::string>{"home"});
    EXPECT_EQ(adverts.cached, std::vector<std::string>{"rewarded"});
}

TEST_F(MenuAdvertsTest, FreeChipsShowsTheVideoOnlyWhenReady) {
    menuScene* m = startMenu();
    adverts.available = false;
    tap(m->getChildByName(menuScene::kFreeChipsName));
    EXPECT_TRUE(adverts.shown.empty());
    EXPECT_EQ(adverts.listener, m);
    EXPECT_TRUE(m->loadingOverlay->isVisible()) << "the tap waits under the spinner";
    adverts.available = true;
    adverts.listener->adViewDidReceiveAd("rewarded");  // the plug-in has loaded it
    EXPECT_EQ(adverts.shown, std::vector<std::string>{"rewarded"});
    EXPECT_FALSE(m->loadingOverlay->isVisible());
}

// A menu that is gone must not stay the plug-in's listener, whichever way it left.
TEST_F(MenuAdvertsTest, LeavingDetachesTheMenu) {
    const struct {
        const char* id;
        std::function<void(MenuTest&, menuScene*)> leave;
    } ways[] = {
        {"computer table", [](MenuTest&, menuScene* m) { MenuTest::tap(m->getChildByTag(menuScene::kTagComputerTable)); }},
        {"back key", [](MenuTest&, menuScene* m) { m->onBackKey(); }},
        {"profile", [](MenuTest&, menuScene* m) { MenuTest::tap(m->getChildByName(menuScene::kProfileButtonName)); }},
    };
    for (const auto& way : ways) {
        menuScene* m = startMenu();
        tap(m->getChildByName(menuScene::kFreeChipsName));
        ASSERT_EQ(adverts.listener, m) << way.id;
        // The conversion to the listener interface is made while the menu is alive. After leaving,
        // only this address is compared and the menu itself isn't touched.
        services::AdvertListener* menuAsListener = m;
        way.leave(*this, m);
        EXPECT_NE(adverts.listener, menuAsListener) << way.id;  // the next scene may listen itself
        step(0.1f);
    }
}

}  // namespace
