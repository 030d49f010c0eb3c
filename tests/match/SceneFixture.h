// A fresh engine, settings store and computer table per test, with stepped time and taps at the
// world centres of the scene's real buttons.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/kit/StorageWrapper.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "engine/ui/Button.h"
#include "match/OpenTable.h"
#include "match/gameScene.h"
#include "services/Adverts.h"

// Adverts that never load or call back: scene tests stay independent of the desktop overlays.
class SilentAdverts : public services::Adverts {
public:
    void init() override {}
    void setListener(services::AdvertListener* l) override { listener = l; }
    void removeListener() override { listener = nullptr; }
    void cache(const std::string&) override {}
    bool isAvailable(const std::string&) const override { return false; }
    void show(const std::string& name) override { shown.push_back(name); }
    void hide(const std::string&) override {}
    services::AdvertListener* listener = nullptr;
    std::vector<std::string> shown;
};

class SceneTest : public ::testing::Test {
protected:
    static constexpr float kTick = 0.1f;
    // The count-down appears 2 s after the set-up; the match starts on the tick after this.
    static constexpr float kSecondsBeforeStart = 5.8f;

    void SetUp() override {
        char tmpl[] = "/tmp/gridlark-match-test-XXXXXX";
        dir = mkdtemp(tmpl);
        engine::Director::destroyInstance();
        engine::UserDefault::setDataFolder(dir + "/");
        engine::AudioEngine::getInstance()->clearPlays();
        engine::Device::reset();
        services::Adverts::setInstance(&adverts);
        setScreen(960, 640, 480, 320);
        storage.setshareInstance();
        storage.set(SettingsKeys::appInstalled, true);  // the first-run initialisation has run
        storage.set(SettingsKeys::sound, true);
        storage.set(SettingsKeys::vibration, true);
        storage.set(SettingsKeys::availablechips, 50000);
        storage.set(SettingsKeys::playedgame, 3);
        storage.set(SettingsKeys::playername, "Ana");
        storage.set(SettingsKeys::playerimage, "gamePlayer5.png");
        storage.set(SettingsKeys::accountid, "");
        gameScene::random(0, 1);  // the first draw seeds from the clock; reseed after it
        srand48(20261222);
    }

    void TearDown() override {
        engine::Director::destroyInstance();
        engine::TextureCache::destroyInstance();
        services::Adverts::setInstance(nullptr);
        engine::AudioEngine::getInstance()->clearPlays();
        engine::Device::reset();
        engine::UserDefault::destroyInstance();
        std::filesystem::remove_all(dir);
    }

    // Frame in pixels and design resolution in points (fixed height), with the game's content scale.
    static void setScreen(float frameW, float frameH, float designW, float designH) {
        engine::Director* director = engine::Director::getInstance();
        director->getOpenGLView()->setFrameSize(frameW, frameH);
        director->getOpenGLView()->setDesignResolutionSize(designW, designH, engine::ResolutionPolicy::FIXED_HEIGHT);
        director->setContentScaleFactor(1024.0f / 480.0f);
    }

    // Opens the computer table as the menu would and lets the new scene take the screen.
    gameScene* openTable() {
        gridlark::openComputerTable();
        frame(0);
        return findScene();
    }

    static gameScene* findScene() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* s = dynamic_cast<gameScene*>(child)) return s;
        return nullptr;
    }

    static void frame(float dt) { engine::Director::getInstance()->mainLoop(dt); }
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) frame(kTick);
    }
    static void seconds(float s) { ticks(static_cast<int>(s / kTick + 0.5f)); }

    static engine::Vec2 worldCentre(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    static void tapAt(engine::Vec2 p) {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouch(engine::EventTouch::EventCode::BEGAN, 1, p);
        events->dispatchTouch(engine::EventTouch::EventCode::ENDED, 1, p);
    }
    static void tap(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        tapAt(worldCentre(node));
    }
    engine::ui::Button* line(const std::string& name) const {
        return dynamic_cast<engine::ui::Button*>(scene->boardLayout->getChildByName(name));
    }
    int drawnLines() const {
        int n = 0;
        for (int r = 0; r <= scene->rows; ++r)
            for (int c = 0; c < scene->cols; ++c) n += scene->hedge[r][c] > 0;
        for (int r = 0; r < scene->rows; ++r)
            for (int c = 0; c <= scene->cols; ++c) n += scene->vedge[r][c] > 0;
        return n;
    }
    // Opens the table and steps through the count-down to the first tick of the match.
    void startMatch() {
        scene = openTable();
        ASSERT_NE(scene, nullptr);
        seconds(kSecondsBeforeStart);
        ASSERT_FALSE(scene->gameRunning);
        ticks(1);
        ASSERT_TRUE(scene->gameRunning);
    }
    // Seeds the generator so that the computer's next delay is `delay` seconds.
    static void seedComputerDelay(int delay) {
        for (long seed = 1; seed < 100000; ++seed) {
            srand48(seed);
            long v = lrand48() % 9;
            if ((v == 0 ? 1 : v) == delay) {
                srand48(seed);
                return;
            }
        }
        FAIL() << "no seed gives a delay of " << delay;
    }
    // Steps until the local player is on move (the computer has played its turn).
    void waitForLocalTurn(int maxTicks = 200) {
        for (int i = 0; i < maxTicks && scene->gameRunning && scene->turnIndex != 1; ++i) ticks(1);
    }

    std::string dir;
    StorageWrapper storage;
    SilentAdverts adverts;
    gameScene* scene = nullptr;
};
