// An online match scene with the room client's listener calls fed by hand. The scene is built as
// at an online table, but without a connection: the local player starts without chips, so the
// set-up makes no connect; the fixture then clears the chips alert, gives the chips back and
// registers the scene with a client that never connects. Requests the scene makes show in the
// log as "request N not sent: not connected", which the fixture counts.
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
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scale9Image.h"
#include "engine/ui/Text.h"
#include "match/gameScene.h"
#include "roomclient/Client.h"
#include "services/Adverts.h"

namespace onlinetest {

// Adverts that never load or call back: the scene's placements are recorded only.
class SilentAdverts : public services::Adverts {
public:
    void init() override {}
    void setListener(services::AdvertListener* l) override { listener = l; }
    void removeListener() override { listener = nullptr; }
    void cache(const std::string&) override {}
    bool isAvailable(const std::string&) const override { return false; }
    void show(const std::string& name) override { shown.push_back(name); }
    void hide(const std::string& name) override { hidden.push_back(name); }
    services::AdvertListener* listener = nullptr;
    std::vector<std::string> shown, hidden;
};

constexpr const char* kMe = "a1b2c3d4e5f6a1b2c3d4e5f6";
constexpr const char* kBen = "b0b0b0b0b0b0b0b0b0b0b0b0";
constexpr const char* kCy = "c0c0c0c0c0c0c0c0c0c0c0c0";
constexpr const char* kDee = "d0d0d0d0d0d0d0d0d0d0d0d0";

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

inline GridlarkGame::room_struct roomRecord(const std::string& id = "R1", int maxUsers = 2, int result = 0) {
    GridlarkGame::room_struct r;
    r.roomId = id;
    r.name = "Room-2026-12-22-2359-1";
    r.maxUsers = maxUsers;
    r.minUsers = 2;
    r.turnTime = 10;
    r.result = result;
    return r;
}

// The scene with the answers it ignores counted: a client that is not connected answers the
// start and system-player requests through them at once.
class ProbeScene : public gameScene {
public:
    void onStartGameDone(int) override { ++startRequests; }
    void onSystemPlayerCreated(GridlarkGame::liveroom_struct) override { ++systemPlayerRequests; }
    int startRequests = 0;
    int systemPlayerRequests = 0;

protected:
    ~ProbeScene() override = default;
};

class OnlineSceneTest : public ::testing::Test {
protected:
    static constexpr float kTick = 0.1f;

    void SetUp() override {
        char tmpl[] = "/tmp/gridlark-online-test-XXXXXX";
        dir = mkdtemp(tmpl);
        engine::Director::destroyInstance();
        engine::UserDefault::setDataFolder(dir + "/");
        engine::AudioEngine::getInstance()->clearPlays();
        engine::Device::reset();
        services::Adverts::setInstance(&adverts);
        engine::Director* director = engine::Director::getInstance();
        director->getOpenGLView()->setFrameSize(960, 640);
        director->getOpenGLView()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FIXED_HEIGHT);
        director->setContentScaleFactor(1024.0f / 480.0f);
        storage.setshareInstance();
        storage.set(SettingsKeys::Rows, 4);
        storage.set(SettingsKeys::Cols, 7);
        storage.set(SettingsKeys::HasVirtualPlayer, false);
        storage.set(SettingsKeys::goldenroom, 0);
        storage.set(SettingsKeys::availablechips, 0);  // no connect at set-up
        storage.set(SettingsKeys::playedgame, 3);
        storage.set(SettingsKeys::playergamewin, 1);
        storage.set(SettingsKeys::playername, "Ana");
        storage.set(SettingsKeys::playerimage, "gamePlayer5.png");
        storage.set(SettingsKeys::accountid, kMe);
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        gameScene::random(0, 1);  // the first draw seeds from the clock; reseed after it
        srand48(20261222);
    }

    void TearDown() override {
        GridlarkGame::Client::terminate();
        engine::Director::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::setLogSink({});
        services::Adverts::setInstance(nullptr);
        engine::AudioEngine::getInstance()->clearPlays();
        engine::Device::reset();
        engine::UserDefault::destroyInstance();
        std::filesystem::remove_all(dir);
    }

    // Builds the scene at a table of `seats` seats and hands it an unconnected client.
    void open(int seats = 2) {
        storage.set(SettingsKeys::maximamPlayer, seats);
        auto* probe = new ProbeScene();
        ASSERT_TRUE(probe->init());
        probe->autorelease();
        engine::Scene* holder = engine::Scene::create();
        holder->addChild(probe);
        engine::Director::getInstance()->runWithScene(holder);
        frame(0);
        scene = probe;
        seconds(1.1f);  // the board and seats are built a second after the search screen
        scene->removeChildByTag(gameScene::kTagAlert);  // "not enough chips": the fixture's own doing
        storage.set(SettingsKeys::availablechips, 50000);
        scene->currentPlayer.chips = 50000;
        scene->setUpRoomClient();
        scene->updateCurrentRoomInfo(roomRecord("R1", seats));
        logLines.clear();
    }

    // The search screen is found by its tag; a plain node stands in when the scene has none.
    void ensureSearchScreen() {
        if (scene->getChildByTag(gameScene::kTagSearchScreen)) return;
        engine::Node* standIn = engine::Node::create();
        standIn->setTag(gameScene::kTagSearchScreen);
        scene->addChild(standIn);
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

    // A live room whose seats are the given ones, with an empty 4 x 7 board.
    static GridlarkGame::liveroom_struct liveRoom(const std::vector<GridlarkGame::player_struct>& seats,
                                                  bool active = false) {
        GridlarkGame::liveroom_struct lr;
        lr.room = roomRecord("R1", 2);
        lr.room.isActive = active ? 1 : 0;
        lr.players = seats;
        return lr;
    }

    // Seats the scene as the live room answer would: players in order, panels filled.
    void seatPlayers(const std::vector<GridlarkGame::player_struct>& seats) {
        scene->liveRoomRequested = true;
        scene->onGetLiveRoomInfoDone(liveRoom(seats));
    }

    // Seats the players and starts a game as the server's start notice does, then steps through
    // the count-down until the turn clock runs.
    void startGame(const std::vector<GridlarkGame::player_struct>& seats) {
        seatPlayers(seats);
        scene->onGameStarted(seats[0].playerId, "R1", seats[0].playerId, 0);
        for (int i = 0; i < 100 && !scene->gameRunning; ++i) ticks(1);
        ASSERT_TRUE(scene->gameRunning);
    }

    static GridlarkGame::move_struct move(const std::string& sender, const std::string& data, int next) {
        GridlarkGame::move_struct m;
        m.sender = sender;
        m.moveData = data;
        m.roomId = "R1";
        m.nextTurnIndex = next;
        return m;
    }

    int logged(const std::string& text) const {
        int n = 0;
        for (const auto& line : logLines) n += line.find(text) != std::string::npos;
        return n;
    }
    int requests(int code) const { return logged("request " + std::to_string(code) + " not sent"); }
    int startRequests() const { return static_cast<ProbeScene*>(scene)->startRequests; }
    int systemPlayerRequests() const { return static_cast<ProbeScene*>(scene)->systemPlayerRequests; }
    int moveRequests() const { return logged("CONNECTION ERROR.....onSendMoveDone"); }

    engine::ui::Layout* panel(int i) const { return scene->seatPanel(i); }
    std::string panelTitle(int i, int tag) const {
        auto* b = dynamic_cast<engine::ui::Button*>(panel(i)->getChildByTag(tag));
        return b ? b->getTitleText() : std::string("<none>");
    }
    bool shown(int tag) const {
        engine::Node* n = scene->getChildByTag(tag);
        return n && n->isVisible();
    }
    std::string toastText() const { return scene->toastLabel ? scene->toastLabel->getString() : std::string(); }

    int drawnLines() const {
        int n = 0;
        for (int r = 0; r <= scene->rows; ++r)
            for (int c = 0; c < scene->cols; ++c) n += scene->hedge[r][c] > 0;
        for (int r = 0; r < scene->rows; ++r)
            for (int c = 0; c <= scene->cols; ++c) n += scene->vedge[r][c] > 0;
        return n;
    }

    static engine::Node* findTag(engine::Node* node, int tag) {
        if (!node) return nullptr;
        if (node->getTag() == tag) return node;
        for (engine::Node* child : node->getChildren())
            if (engine::Node* found = findTag(child, tag)) return found;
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
    StorageWrapper storage;
    SilentAdverts adverts;
    gameScene* scene = nullptr;
    std::vector<std::string> logLines;
};

}  // namespace onlinetest
