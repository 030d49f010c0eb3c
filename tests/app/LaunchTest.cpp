// The application object's launch handler and the splash's choice of the next scene.
#include <gtest/gtest.h>

#include "AppSceneFixture.h"
#include "app/AppDelegate.h"
#include "kit/JavaCalls.h"
#include "app/scenes/SplashScene.h"

namespace {

// Adds a recorder for reminders to the scene fixture. The fake activity method captures this
// fixture, so it may only be called while the test object is alive.
class LaunchTest : public AppSceneTest {
protected:
    void SetUp() override {
        AppSceneTest::SetUp();
        // The name and signature must match what the app looks up, otherwise the call never
        // reaches the recorder. The signature stands for one string and two ints with no result,
        // so an entry in reminders holds the text at index 0 and the numbers at 1 and 2.
        engine::JniHelper::registerStaticVoidMethod(JavaCalls::kAppActivityClass, "showLocalNotification",
                                                    "(Ljava/lang/String;II)V", [this](const engine::JniArgs& args) {
                                                        reminders.push_back(args);
                                                    });
    }
    std::vector<engine::JniArgs> reminders;
};

TEST_F(LaunchTest, ContextAsksForColourDepthAndStencilBits) {
    AppDelegate app;
    app.initGLContextAttrs();
    engine::GLContextAttrs attrs = engine::GLView::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits, 8);
    EXPECT_EQ(attrs.greenBits, 8);
    EXPECT_EQ(attrs.blueBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
}

TEST_F(LaunchTest, LaunchSetsTheViewAndShowsTheSplashFirst) {
    AppDelegate app;
    // ASSERT rather than EXPECT, because the view checks below mean nothing after a failed launch.
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    auto* director = engine::Director::getInstance();
    // One pass with no elapsed time lets the director take up the launched scene without using any
    // of the splash's half-second wait.
    director->mainLoop(0);
    EXPECT_EQ(director->getOpenGLView()->getDesignResolutionSize(), engine::Size(480, 320));
    EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), engine::ResolutionPolicy::FIXED_HEIGHT);
    // 1024 / 480 is about 2.133: asset width over design width, with no frame size in it.
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1024.0f / 480.0f);
    EXPECT_NE(runningLayer<SplashScene>(), nullptr);
}

// The scale never looks at the screen: a small and a large frame get the same factor.
TEST_F(LaunchTest, ContentScaleIsTheSameOnEveryScreen) {
    for (engine::Size frame : {engine::Size(480, 320), engine::Size(2048, 1536)}) {
        SCOPED_TRACE(frame.width);
        // A new director per round keeps the factor of the first frame size from satisfying the
        // check for the second. The frame size has to be set before setUpView, so that the set-up
        // has the chance to see it.
        engine::Director::destroyInstance();
        engine::Director::getInstance()->getOpenGLView()->setFrameSize(frame.width, frame.height);
        AppDelegate::setUpView();
        EXPECT_FLOAT_EQ(engine::Director::getInstance()->getContentScaleFactor(), 1024.0f / 480.0f);
    }
}

// Launches the app three times on one settings store and expects a single reminder. The flag that
// stops the second and third is read back at the end.
TEST_F(LaunchTest, ReminderIsScheduledOncePerInstall) {
    for (int launch = 0; launch < 3; ++launch) {
        engine::Director::destroyInstance();
        AppDelegate app;
        app.applicationDidFinishLaunching();
        engine::UserDefault::destroyInstance();  // as if the process ended; the store is read again
    }
    // Must be fatal, since the lines below index reminders[0].
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(std::get<std::string>(reminders[0][0]), "Today, You won 25000 free chips.");
    EXPECT_EQ(std::get<int>(reminders[0][1]), 5);
    EXPECT_EQ(std::get<int>(reminders[0][2]), 1);
    // The loop destroyed the settings object, so this wrapper reads what was stored on disk and
    // not a cached value.
    StorageWrapper settings;
    settings.setshareInstance();
    EXPECT_TRUE(settings.get(SettingsKeys::setlocalnotification));
}

TEST_F(LaunchTest, ForegroundHookRestartsTheLoopStoppedByTheBackgroundHook) {
    AppDelegate app;
    app.applicationDidFinishLaunching();
    app.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_NE(runningLayer<SplashScene>(), nullptr);  // nothing else changes
}

// The splash waits half a second, then goes to the menu while the social login holds, else to
// the login scene.
TEST_F(LaunchTest, SplashChoosesTheNextSceneAfterHalfASecond) {
    struct Case {
        const char* id;
        bool loggedIn;
        const char* next;
    };
    for (const Case& c : {Case{"logged in", true, "menuScene"}, Case{"not logged in", false, "homeScene"}}) {
        SCOPED_TRACE(c.id);
        // Both rounds share one social service, so the login of the first has to be wiped before
        // the second.
        services::desktopSocial().reset();
        if (c.loggedIn) {
            // The profile is put in place before login is called, so that the login has someone to
            // report; the time step after it lets the login finish, which the ASSERT below
            // confirms.
            services::DesktopConfig::get().socialProfile = services::parseProfile("77|Ada|Lovelace|ada@example.org|");
            services::desktopSocial().login({"public_profile", "email"});
            step(1.0f);
        } else {
            services::desktopSocial().logout();
        }
        ASSERT_EQ(services::desktopSocial().isLoggedIn(), c.loggedIn);
        // Drops the scene left by the previous round. The new director has a new view, so the
        // design size must be set again before the splash is created.
        engine::Director::destroyInstance();
        engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(480, 320,
                                                                                  engine::ResolutionPolicy::FIXED_HEIGHT);
        run(SplashScene::createScene());
        // 0.4 s is still short of the half second; the next 0.2 s brings the total to 0.6 s and
        // past it.
        step(0.4f);
        EXPECT_EQ(runningLayerName(), "SplashScene");
        step(0.2f);
        EXPECT_EQ(runningLayerName(), c.next);
    }
}

}  // namespace
