// A running menu scene over stepped time: a 480 x 320 design screen on a 960 x 640 frame, a
// fresh settings store, the calendar pinned to a known day, the activity's methods registered
// with answers each test can change, and the desktop services reset.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "SettingsFixture.h"
#include "kit/JavaCalls.h"
#include "kit/PlayerSettings.h"
#include "kit/StorageWrapper.h"
#include "app/scenes/MenuScene.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/JniHelper.h"
#include "engine/Layer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "services/Adverts.h"
#include "services/Leaderboard.h"
#include "services/desktop/DesktopConfig.h"
#include "services/desktop/DesktopServices.h"

class MenuTest : public SettingsTest {
protected:
    // 2026-06-15 12:00 local time: day 165 of the year.
    static constexpr time_t kInstallDay = 1781524800;

    void SetUp() override {
        SettingsTest::SetUp();
        services::useDesktopServices();
        engine::Director::destroyInstance();
        setFrame(960, 640);
        engine::Clock::setFixed(kInstallDay);
        services::DesktopConfig::get() = services::DesktopConfig{};
        services::DesktopConfig::get().dataFolder = dir + "/services/";
        resetServices();
        registerActivity();
        menuScene::spinAngleSource = [this] {
            ++spinsDrawn;
            return nextSpin;
        };
    }

    void TearDown() override {
        engine::Director::destroyInstance();
        services::Adverts::setInstance(nullptr);  // a test may have installed a recording one
        services::Leaderboard::setInstance(nullptr);
        resetServices();
        menuScene::spinAngleSource = &menuScene::randomSpinAngle;
        // Several of the registered methods hold the fixture's address, so they may not outlive
        // it.
        engine::JniHelper::unregisterAllMethods();
        engine::Device::reset();
        engine::AudioEngine::destroyInstance();
        engine::Clock::useSystem();
        engine::HttpClient::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FileUtils::destroyInstance();
        SettingsTest::TearDown();
    }

    static void resetServices() {
        services::desktopAdverts().reset();
        services::desktopSocial().reset();
        services::desktopLeaderboard().reset();
    }

    static void setFrame(float width, float height) {
        auto* director = engine::Director::getInstance();
        director->getOpenGLView()->setFrameSize(width, height);
        // Fixed height keeps 320 units from bottom to top and lets the width follow the window:
        // 960 x 640 gives 320 * 960 / 640 = 480 units.
        director->getOpenGLView()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FIXED_HEIGHT);
        director->setContentScaleFactor(1024.0f / 480.0f);
    }

    // The activity's methods; each answer reads a member, so a test changes the member.
    void registerActivity() {
        using engine::JniArgs;
        using engine::JniHelper;
        const std::string stringSig = "(Ljava/lang/String;)Ljava/lang/String;";
        JniHelper::registerStaticStringMethod(JavaCalls::kAppActivityClass, "getCurrentVersionName", stringSig,
                                              [](const JniArgs&) { return std::string("1.0"); });
        // The token, like the version above, equals the one install passes, so a first run by the
        // menu and one by install see the same values.
        JniHelper::registerStaticStringMethod(JavaCalls::kEngineActivityClass, "openURL", stringSig,
                                              [](const JniArgs&) { return std::string("device-token-1"); });
        JniHelper::registerStaticStringMethod(JavaCalls::kAppActivityClass, "createAppDir", stringSig,
                                              [this](const JniArgs&) { return dir + "/share/"; });
        JniHelper::registerStaticBooleanMethod(JavaCalls::kAppActivityClass, "openThroughNotification",
                                               "(Ljava/lang/String;)Z",
                                               [this](const JniArgs&) { return openedFromNotification; });
        JniHelper::registerStaticBooleanMethod(JavaCalls::kAppActivityClass, "isConnectionTypeFast", "()Z",
                                               [this](const JniArgs&) { return connectionFast; });
    }

    // First-run initialisation as the menu does it, then any changes the test wants.
    void install() {
        StorageWrapper s;
        s.setshareInstance();
        PlayerSettings::initialise(s, PlayerSettings::FirstRunPath::Menu, "1.0", "device-token-1",
                                   engine::Clock::localTime());
    }

    StorageWrapper& store() {
        storage.setshareInstance();
        return storage;
    }

    // Runs a new menu and lets its delayed steps (0.1 and 0.5 s) happen.
    menuScene* startMenu() {
        auto* director = engine::Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(menuScene::createScene());
        else
            director->runWithScene(menuScene::createScene());
        // Twelve frames: past the later delayed step, and enough for replaceScene to land, so that
        // menu() below finds the new menu and not the one it replaced.
        step(0.6f);
        return menu();
    }

    // Null when the running scene holds no menuScene, as after a change to the login scene.
    menuScene* menu() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* m = dynamic_cast<menuScene*>(child)) return m;
        return nullptr;
    }

    engine::Scene* scene() const { return engine::Director::getInstance()->getRunningScene(); }

    static void step(float seconds) {
        // Runs whole frames of 0.05 s, so 0.45 is nine frames and 0.12 is rounded up to three. The
        // small margin keeps float error in t from adding a frame.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) engine::Director::getInstance()->mainLoop(0.05f);
    }

    // Touches go to a position and not to a node, so whatever covers that point can take them.
    // Both events use touch id 0 and no frame runs between them.
    static void touchAt(engine::Vec2 p) {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouch(engine::EventTouch::EventCode::BEGAN, 0, p);
        events->dispatchTouch(engine::EventTouch::EventCode::ENDED, 0, p);
    }
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Rect box = node->getWorldBoundingBox();
        return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    }
    static void tap(const engine::Node* node) {
        // In a void helper this ends only tap: a null node is recorded as a failure and the
        // calling test goes on without the touch.
        ASSERT_NE(node, nullptr);
        touchAt(centreOf(node));
    }

    // The alert (tag 141) on the scene or on the spin layer, and its text.
    engine::Node* alertOnScene() const { return scene()->getChildByTag(menuScene::kTagAlert); }
    // Null before the wheel exists. The menu has to be the running scene when this is called.
    engine::Node* alertOnWheel() const {
        return menu()->spinLayer ? menu()->spinLayer->getChildByTag(menuScene::kTagAlert) : nullptr;
    }
    static std::string alertText(const engine::Node* alert) {
        if (!alert) return "";
        auto* text = dynamic_cast<engine::ui::Text*>(alert->findDescendantByName("alertText"));
        return text ? text->getString() : "";
    }

    static size_t soundsPlayed(const std::string& file) {
        // Counts the plays recorded so far, so tests compare it with a count taken earlier.
        size_t n = 0;
        for (const auto& play : engine::AudioEngine::getInstance()->getPlays())
            if (play.file == file) ++n;
        return n;
    }

    bool connectionFast = true;
    bool openedFromNotification = false;
    // Handed out at each draw, so set it before the tap on the spin button.
    int nextSpin = 1234;
    int spinsDrawn = 0;
    StorageWrapper storage;
};
