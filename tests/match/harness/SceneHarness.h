// The one set-up of every match scene test: a fresh engine and settings store in a temporary
// data folder, the screen of a 960 x 640 phone, recording fakes for the services, the log
// captured, a fixed random sequence, and the settings a test's table names. Stepped time and
// taps at the world centres of real nodes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "harness/Fakes.h"
#include "kit/SettingsKeys.h"
#include "kit/StorageWrapper.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FramePump.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "match/gameScene.h"
#include "roomclient/Client.h"
#include "services/Adverts.h"
#include "services/Leaderboard.h"
#include "services/Social.h"
#include "services/desktop/DesktopServices.h"
#include "tests/services/ServiceFakes.h"

namespace matchtest {

// One row of a settings table: a key of the table and the value the test starts with.
struct Setting {
    Setting(SettingsKeys::IntKey k, int v) : name(k.name), value(v) {}
    Setting(SettingsKeys::BoolKey k, bool v) : name(k.name), value(v) {}
    Setting(SettingsKeys::TextKey k, const char* v) : name(k.name), value(std::string(v)) {}
    const char* name;
    std::variant<int, bool, std::string> value;
};
using SettingsTable = std::vector<Setting>;

inline void applySettings(StorageWrapper& storage, const SettingsTable& table) {
    for (const Setting& s : table) {
        if (auto* i = std::get_if<int>(&s.value)) storage.setIntegerForKey(s.name, *i);
        else if (auto* b = std::get_if<bool>(&s.value)) storage.setBoolForKey(s.name, *b);
        else storage.setValueForKey(s.name, std::get<std::string>(s.value).c_str());
    }
}

inline constexpr const char* kMe = "a1b2c3d4e5f6a1b2c3d4e5f6";
inline constexpr const char* kBen = "b0b0b0b0b0b0b0b0b0b0b0b0";
inline constexpr const char* kCy = "c0c0c0c0c0c0c0c0c0c0c0c0";
inline constexpr const char* kDee = "d0d0d0d0d0d0d0d0d0d0d0d0";
inline constexpr const char* kBot = "e0e0e0e0e0e0e0e0e0e0e0e0";

// A seat entry as the room client hands it over.
inline GridlarkGame::player_struct seat(const std::string& id, const std::string& name, int chips = 40000) {
    GridlarkGame::player_struct p;
    p.playerId = id;
    p.name = name;
    p.score = chips;
    p.imageUrl = "gamePlayer7.png";
    p.socialId = "0";
    p.lineColor = "#ffff";
    return p;
}
// The same for a system player.
inline GridlarkGame::player_struct systemSeat(const std::string& id, const std::string& name) {
    GridlarkGame::player_struct p = seat(id, name);
    p.isVirtual = 1;
    return p;
}

// The player "Ana" after the first run, at the computer table the menu chose.
inline const SettingsTable kComputerTable = {
    {SettingsKeys::appInstalled, true},          {SettingsKeys::sound, true},
    {SettingsKeys::vibration, true},             {SettingsKeys::availablechips, 50000},
    {SettingsKeys::playedgame, 3},               {SettingsKeys::playername, "Ana"},
    {SettingsKeys::playerimage, "gamePlayer5.png"}, {SettingsKeys::accountid, ""},
};

// "Ana" with an account at an online 4 x 7 table, but without chips, so the set-up makes no
// connect; the seat count is the test's.
inline const SettingsTable kOnlineTableWithoutChips = {
    {SettingsKeys::Rows, 4},           {SettingsKeys::Cols, 7},
    {SettingsKeys::HasVirtualPlayer, false}, {SettingsKeys::goldenroom, 0},
    {SettingsKeys::availablechips, 0}, {SettingsKeys::playedgame, 3},
    {SettingsKeys::playergamewin, 1},  {SettingsKeys::playername, "Ana"},
    {SettingsKeys::playerimage, "gamePlayer5.png"}, {SettingsKeys::accountid, kMe},
};

// Frame in pixels and design resolution in points (fixed height), with the game's content scale.
inline void setScreen(float frameW, float frameH, float designW = 480, float designH = 320) {
    engine::Director* director = engine::Director::getInstance();
    director->getOpenGLView()->setFrameSize(frameW, frameH);
    director->getOpenGLView()->setDesignResolutionSize(designW, designH, engine::ResolutionPolicy::FIXED_HEIGHT);
    director->setContentScaleFactor(1024.0f / 480.0f);
}

// The match scene on the running scene, or nullptr.
inline gameScene* runningMatch() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    for (engine::Node* child : running->getChildren())
        if (auto* s = dynamic_cast<gameScene*>(child)) return s;
    return nullptr;
}

// Runs `scene` as the only child of a new running scene (it keeps the scene alive).
inline void runAlone(gameScene* scene) {
    engine::Scene* holder = engine::Scene::create();
    holder->addChild(scene);
    scene->release();
    engine::Director::getInstance()->replaceScene(holder);
}

inline engine::Vec2 worldCentre(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

inline void tapAt(engine::Vec2 p) {
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTouch(engine::EventTouch::EventCode::BEGAN, 1, p);
    events->dispatchTouch(engine::EventTouch::EventCode::ENDED, 1, p);
}

class MatchSceneTest : public ::testing::Test {
protected:
    static constexpr float kTick = 0.1f;

    void SetUp() override {
        char tmpl[] = "/tmp/gridlark-match-test-XXXXXX";
        dir = mkdtemp(tmpl);
        engine::Director::destroyInstance();
        clientPump = std::make_unique<engine::FramePump>(&GridlarkGame::Client::pump);  // as the app's launch does
        engine::UserDefault::setDataFolder(dir + "/");
        engine::AudioEngine::getInstance()->clearPlays();
        engine::Device::reset();
        services::useDesktopServices();  // the share sheet: the desktop one
        services::Adverts::setInstance(&adverts);
        services::Leaderboard::setInstance(&leaderboard);
        services::Social::setInstance(&social);
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        setScreen(960, 640);
        storage.setshareInstance();
        gameScene::random(0, 1);  // the first draw seeds from the clock; reseed after it
        srand48(20261222);
    }

    void TearDown() override {
        GridlarkGame::Client::terminate();
        clientPump.reset();
        engine::Director::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::setLogSink({});
        services::Adverts::setInstance(nullptr);
        services::Leaderboard::setInstance(nullptr);
        services::Social::setInstance(nullptr);
        engine::AudioEngine::getInstance()->clearPlays();
        engine::Device::reset();
        engine::UserDefault::destroyInstance();
        std::filesystem::remove_all(dir);
    }

    void apply(const SettingsTable& table) { applySettings(storage, table); }

    static gameScene* findScene() { return runningMatch(); }
    static void setScreen(float frameW, float frameH, float designW = 480, float designH = 320) {
        matchtest::setScreen(frameW, frameH, designW, designH);
    }
    static engine::Vec2 worldCentre(const engine::Node* node) { return matchtest::worldCentre(node); }
    static void tapAt(engine::Vec2 p) { matchtest::tapAt(p); }
    static void frame(float dt) { engine::Director::getInstance()->mainLoop(dt); }
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) frame(kTick);
    }
    static void seconds(float s) { ticks(static_cast<int>(s / kTick + 0.5f)); }
    static void tap(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        tapAt(worldCentre(node));
    }

    // Lines drawn on the scene's board.
    int drawnLines() const {
        int n = 0;
        for (int r = 0; r <= scene->rows; ++r)
            for (int c = 0; c < scene->cols; ++c) n += scene->hedge[r][c] > 0;
        for (int r = 0; r < scene->rows; ++r)
            for (int c = 0; c <= scene->cols; ++c) n += scene->vedge[r][c] > 0;
        return n;
    }

    // Log lines holding `text`.
    int logged(const std::string& text) const {
        int n = 0;
        for (const auto& line : logLines) n += line.find(text) != std::string::npos;
        return n;
    }

    static engine::Node* findTag(engine::Node* node, int tag) {
        if (!node) return nullptr;
        if (node->getTag() == tag) return node;
        for (engine::Node* child : node->getChildren())
            if (engine::Node* found = findTag(child, tag)) return found;
        return nullptr;
    }
    // The first node named `name` under `root`, depth first.
    static engine::Node* findNamed(engine::Node* root, const std::string& name) {
        for (engine::Node* child : root->getChildren()) {
            if (child->getName() == name) return child;
            if (engine::Node* found = findNamed(child, name)) return found;
        }
        return nullptr;
    }
    // True when a label or a button title under `node` shows exactly `text`.
    static bool hasText(engine::Node* node, const std::string& text) {
        if (!node) return false;
        if (auto* l = dynamic_cast<engine::Label*>(node); l && l->getString() == text) return true;
        if (auto* b = dynamic_cast<engine::ui::Button*>(node); b && b->getTitleText() == text) return true;
        if (auto* t = dynamic_cast<engine::ui::Text*>(node); t && t->getString() == text) return true;
        for (engine::Node* child : node->getChildren())
            if (hasText(child, text)) return true;
        return false;
    }

    std::string dir;
    std::unique_ptr<engine::FramePump> clientPump;
    StorageWrapper storage;
    servicestest::RecordingAdverts adverts;
    servicestest::RecordingLeaderboard leaderboard;
    servicestest::SilentSocial social;
    std::vector<std::string> logLines;
    gameScene* scene = nullptr;
};

}  // namespace matchtest
