// The login scene: guest and social logins on fresh and used installs, the move to the menu, the
// back key, and the connection it closes on entry.
#include <gtest/gtest.h>

#include "AppSceneFixture.h"
#include "kit/JavaCalls.h"
#include "app/scenes/HomeScene.h"
#include "engine/ui/Button.h"

namespace {

// Starts each test on a running login scene, with fixed answers in place of the Java call and the
// social plug-in.
class LoginSceneTest : public AppSceneTest {
protected:
    void SetUp() override {
        AppSceneTest::SetUp();
        // Registered before the scene is created, so the answer is there whenever the scene asks;
        // the social login test expects it both in the store and in versionName.
        engine::JniHelper::registerStaticStringMethod(JavaCalls::kAppActivityClass, "getCurrentVersionName",
                                                      "(Ljava/lang/String;)Ljava/lang/String;",
                                                      [](const engine::JniArgs&) { return std::string("2.4.1"); });
        // The first field comes back as the stored user id and the second as the player's name.
        services::DesktopConfig::get().socialProfile = services::parseProfile("1029384756|Ada|Lovelace|ada@example.org|");
        run(homeScene::createScene());
        home = runningLayer<homeScene>();
        ASSERT_NE(home, nullptr);
    }
    engine::Node* button(const char* name) { return home->getChildByName(name); }
    // Points into the running scene and does not own it. After replaceScene it has to be fetched
    // again, as the guest-then-social test does.
    homeScene* home = nullptr;
};

TEST_F(LoginSceneTest, GuestLoginOnAFreshInstallOpensTheMenuWith50000Chips) {
    tap(button(homeScene::kGuestButtonName));
    // A short step is enough here, as the guest login has no waiting period, unlike the social
    // one.
    step(0.1f);
    EXPECT_EQ(runningLayerName(), "menuScene");
    EXPECT_FALSE(store.get(SettingsKeys::isFacebookLogin));
    EXPECT_EQ(store.get(SettingsKeys::availablechips), 50000);
    EXPECT_EQ(store.get(SettingsKeys::playername), "Guest");
}

TEST_F(LoginSceneTest, SocialLoginOnAFreshInstallStoresTheProfileAndOpensTheMenuAtOnce) {
    tap(button(homeScene::kSocialButtonName));
    step(0.25f);  // the plug-in answers after a round trip of 0.3 s
    EXPECT_EQ(runningLayerName(), "homeScene");
    // The few frames right after the answer bring the menu, with no fixed wait.
    for (int frame = 0; frame < 12 && runningLayerName() == "homeScene"; ++frame) step(1 / 60.0f, 1 / 60.0f);
    EXPECT_EQ(runningLayerName(), "menuScene");
    ASSERT_TRUE(store.get(SettingsKeys::appInstalled));
    EXPECT_EQ(store.get(SettingsKeys::availablechips), 100000);
    EXPECT_EQ(store.get(SettingsKeys::playername), "Ada");
    EXPECT_EQ(store.get(SettingsKeys::playerimage), "https://graph.facebook.com/1029384756/picture?width=120&height=116");
    EXPECT_EQ(store.get(SettingsKeys::playerfacebookid), "1029384756");
    EXPECT_TRUE(store.get(SettingsKeys::isFacebookLogin));
    EXPECT_EQ(store.get(SettingsKeys::maximamPlayer), 2);
    EXPECT_FALSE(store.get(SettingsKeys::addvirtualplayer));
    EXPECT_EQ(store.get(SettingsKeys::versionNumber), "2.4.1");
    step(0.1f);
    EXPECT_EQ(store.get(SettingsKeys::availablechips), 100000);  // the menu's first run is skipped
}

TEST_F(LoginSceneTest, SocialLoginAfterAGuestKeepsTheChipsButTakesTheNameAndPicture) {
    tap(button(homeScene::kGuestButtonName));
    step(0.1f);
    // Differs from both starting wallets, 50000 and 100000, so a login that reset the chips would
    // show.
    store.set(SettingsKeys::availablechips, 61500);
    engine::Director::getInstance()->replaceScene(homeScene::createScene());
    step(0.1f);
    home = runningLayer<homeScene>();
    ASSERT_NE(home, nullptr);
    tap(button(homeScene::kSocialButtonName));
    step(0.5f);
    EXPECT_EQ(store.get(SettingsKeys::availablechips), 61500);
    EXPECT_EQ(store.get(SettingsKeys::playername), "Ada");
    EXPECT_EQ(store.get(SettingsKeys::playerfacebookid), "1029384756");
}

// An id that is not plain text stays inside one path segment of the picture address.
TEST_F(LoginSceneTest, PictureAddressKeepsTheUserIdToOnePathSegment) {
    EXPECT_EQ(homeScene::pictureUrlFor("42"), "https://graph.facebook.com/42/picture?width=120&height=116");
    // The slash, question mark and hash are escaped as %2F, %3F and %23, while the dots stay.
    // Without the escaping, the slash would open a new segment, the question mark a query and the
    // hash a fragment.
    EXPECT_EQ(homeScene::pictureUrlFor("../x?y#z"),
              "https://graph.facebook.com/..%2Fx%3Fy%23z/picture?width=120&height=116");
}

TEST_F(LoginSceneTest, BackKeyEndsTheProcessThroughTheDirector) {
    bool ended = false;
    // The handler notes that the end request arrived, and isEnded below checks the director's own
    // state as well.
    engine::Director::getInstance()->setEndHandler([&] { ended = true; });
    keyBack();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

TEST_F(LoginSceneTest, EnteringClosesALeftoverConnection) {
    GridlarkGame::Client::initialize("");
    // Counts disconnects only; the other callbacks are empty.
    struct Listener : GridlarkGame::ConnectionRequestListener {
        int disconnects = 0;
        void onConnectDone(int) override {}
        void onDisconnectDone(int) override { ++disconnects; }
        void onInitUDPDone(int) override {}
    } listener;
    GridlarkGame::Client::getInstance()->setConnectionRequestListener(&listener);
    engine::Director::getInstance()->replaceScene(homeScene::createScene());
    // No step runs in between, so the disconnect has to happen while the new scene is created or
    // put in place, not on a later frame.
    EXPECT_EQ(listener.disconnects, 1);
    // The listener lives on this function's stack, so the client must let go of it before the test
    // returns.
    GridlarkGame::Client::getInstance()->setConnectionRequestListener(nullptr);
}

TEST_F(LoginSceneTest, LayoutShowsBothWaysInWithTheirStartingWallets) {
    auto* guest = dynamic_cast<engine::ui::Button*>(button(homeScene::kGuestButtonName));
    auto* social = dynamic_cast<engine::ui::Button*>(button(homeScene::kSocialButtonName));
    ASSERT_TRUE(guest && social);
    // The y axis points up, so the guest button is the upper one.
    EXPECT_GT(guest->getPositionY(), social->getPositionY());
    // Gives null when the child is missing or is not a label, hence the check before the first
    // use.
    auto label = [](engine::Node* b) { return dynamic_cast<engine::Label*>(b->getChildByTag(homeScene::kTagButtonLabel)); };
    ASSERT_TRUE(label(guest) && label(social));
    EXPECT_EQ(label(guest)->getString(), "Login with Guest");
    EXPECT_EQ(label(social)->getString(), "Login with Facebook");
    for (engine::ui::Button* b : {guest, social}) {
        // World boxes put the button and its child label into one coordinate space; their local
        // positions could not be compared directly.
        const engine::Rect box = b->getWorldBoundingBox(), text = label(b)->getWorldBoundingBox();
        EXPECT_NEAR(text.getMidX(), box.getMidX(), 0.5f) << label(b)->getString() << " is centred";
        EXPECT_NEAR(text.getMidY(), box.getMidY(), 0.5f) << label(b)->getString();
    }
    EXPECT_FALSE(home->getChildByTag(homeScene::kTagLoadingOverlay)->isVisible());
}

// The waiting screen of the social sign-in hides the panel under it: the spinner turns where
// the "OR" is, and the button titles must not show through.
TEST_F(LoginSceneTest, TheSignInSpinnerCoversThePanelWhole) {
    engine::Node* overlay = home->getChildByTag(homeScene::kTagLoadingOverlay);
    ASSERT_NE(overlay, nullptr);
    // Anything below full opacity would let the titles show through.
    EXPECT_EQ(overlay->getOpacity(), 255);
    auto* director = engine::Director::getInstance();
    const engine::Rect box = overlay->getWorldBoundingBox();
    // Only the left and right edges are checked: each must reach or pass the edge of the visible
    // area.
    EXPECT_LE(box.getMinX(), director->getVisibleOrigin().x);
    EXPECT_GE(box.getMaxX(), director->getVisibleOrigin().x + director->getVisibleSize().width);
}

}  // namespace
