// A fresh app for the scene tests: the engine on a 960 x 640 frame with the app's design
// resolution, a temporary data folder for the settings and the desktop services, the clock
// pinned to a known day, and helpers to step time, tap widgets and read the running scene.
#pragma once

#include <string>

#include "SettingsFixture.h"
#include "kit/StorageWrapper.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/HttpClient.h"
#include "engine/JniHelper.h"
#include "engine/Layer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/Widget.h"
#include "roomclient/Client.h"
#include "services/desktop/DesktopConfig.h"
#include "services/desktop/DesktopServices.h"
#include "services/desktop/Overlay.h"

class AppSceneTest : public SettingsTest {
protected:
    // 2026-03-10 12:00:00 UTC, day 68 of the year.
    static constexpr time_t kPinnedTime = 1773144000;

    void SetUp() override {
        SettingsTest::SetUp();
        engine::Clock::setFixed(kPinnedTime);
        services::DesktopConfig& config = services::DesktopConfig::get();
        config = services::DesktopConfig{};
        config.dataFolder = dir + "/";
        engine::Director::destroyInstance();
        auto* director = engine::Director::getInstance();
        director->getOpenGLView()->setFrameSize(960, 640);
        director->getOpenGLView()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FIXED_HEIGHT);
        director->setContentScaleFactor(1024.0f / 480.0f);
        engine::JniHelper::unregisterAllMethods();
        engine::AudioEngine::getInstance()->clearPlays();
        engine::Device::reset();
        store.setshareInstance();
        services::useDesktopServices();
    }

    void TearDown() override {
        GridlarkGame::Client::terminate();
        services::desktopSocial().reset();
        services::desktopAdverts().reset();
        services::desktopLeaderboard().reset();
        services::OverlayHost::get().hideAll();
        engine::Director::getInstance()->mainLoop(0);
        engine::JniHelper::unregisterAllMethods();
        engine::Clock::useSystem();
        engine::HttpClient::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        SettingsTest::TearDown();
    }

    // Advances the loop in steps of 0.1 s (and a last shorter one).
    static void step(float seconds, float dt = 0.1f) {
        auto* director = engine::Director::getInstance();
        while (seconds > 1e-4f) {
            float d = seconds < dt ? seconds : dt;
            director->mainLoop(d);
            seconds -= d;
        }
    }

    static void run(engine::Scene* scene) {
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->mainLoop(0);
    }

    // The layer of the running scene (the scenes hold one layer each); null while none.
    template <typename T>
    static T* runningLayer() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    static std::string runningLayerName() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return "";
        return scene->getChildren().front()->describe();
    }

    // A touch down and up on the middle of the node, at its place on the screen.
    static void tap(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        tapAt(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    }
    static void tapAt(engine::Vec2 point) {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouch(engine::EventTouch::EventCode::BEGAN, 0, point);
        events->dispatchTouch(engine::EventTouch::EventCode::ENDED, 0, point);
    }
    static void keyBack() {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
        events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
    }

    StorageWrapper store;
};
