// An online match scene that never connects: set up at an online table with no chips (so the
// set-up makes no connect), then given chips and an unconnected room client. Moves the scene
// would send are recorded; the client answers a system-player request at once through
// onSystemPlayerCreated, which is counted; every other request shows in the log.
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
#include "match/gameScene.h"
#include "roomclient/Client.h"
#include "services/Adverts.h"

namespace searchtest {

// Stands up a real match scene at an online table without a window and replaces what would reach
// outside it: adverts report nothing available, moves go into a vector and a system-player request
// only raises a counter. SetUp prepares storage and engine, open builds the scene and gives it a
// room client, and seatPlayers then fills the table. That order matters, as seatPlayers and
// drawnLines work through the scene pointer that open sets. A test advances the scene by pumping
// frames and then reads the recorded moves, the log lines or the line grids.
class SilentAdverts : public services::Adverts {
public:
    void init() override {}
    void setListener(services::AdvertListener*) override {}
    void removeListener() override {}
    void cache(const std::string&) override {}
    bool isAvailable(const std::string&) const override { return false; }
    void show(const std::string&) override {}
    void hide(const std::string&) override {}
};

// kMe has to match the account id that SetUp stores, because seatPlayers finds the player's own
// seat by comparing ids with it.
constexpr const char* kMe = "a1b2c3d4e5f6a1b2c3d4e5f6";
constexpr const char* kBen = "b0b0b0b0b0b0b0b0b0b0b0b0";
constexpr const char* kBot = "e0e0e0e0e0e0e0e0e0e0e0e0";

// A seat entry as the room client hands it over.
inline GridlarkGame::player_struct seat(const std::string& id, const std::string& name, int isVirtual = 0) {
    GridlarkGame::player_struct p;
    p.playerId = id;
    p.name = name;
    p.score = 40000;
    p.imageUrl = "gamePlayer7.png";
    p.socialId = "0";
    p.lineColor = "#ffff";
    p.isVirtual = isVirtual;
    return p;
}

class RecordingSearch : public gameScene {
public:
    struct Move {
        int r, c;
        bool horizontal;
        std::string accountId;
    };
    // The base method is not called, so a move ends here and the scene gets no reply to it.
    void sendData(int r, int c, bool horizontal, const std::string& accountId) override {
        moves.push_back({r, c, horizontal, accountId});
    }
    void onSystemPlayerCreated(GridlarkGame::liveroom_struct) override { ++systemPlayerRequests; }
    std::vector<Move> moves;
    int systemPlayerRequests = 0;

protected:
    // Protected, so a test can neither delete the scene nor put it on the stack; it is released
    // through its reference count.
    ~RecordingSearch() override = default;
};

class SearchTest : public ::testing::Test {
protected:
    static constexpr float kTick = 0.1f;

    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/gridlark-search-test-XXXXXX";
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
        storage.set(SettingsKeys::playername, "Ana");
        storage.set(SettingsKeys::playerimage, "gamePlayer5.png");
        storage.set(SettingsKeys::accountid, kMe);
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        gameScene::random(0, 1);  // the first draw seeds from the clock; reseed after it
        srand48(20261222);
    }

    void TearDown() override {
        // The client goes first, while the director and the scene are still there.
        GridlarkGame::Client::terminate();
        engine::Director::destroyInstance();
        engine::TextureCache::destroyInstance();
        // The sink holds this fixture's address and must not outlive it. Clearing it after the
        // director is destroyed still catches lines logged while the scene goes down.
        engine::setLogSink({});
        services::Adverts::setInstance(nullptr);
        engine::AudioEngine::getInstance()->clearPlays();
        engine::Device::reset();
        // Dropped before the folder is deleted, so the settings object does not outlive the files
        // it works on.
        engine::UserDefault::destroyInstance();
        std::filesystem::remove_all(dir);
    }

    // The scene at a table of `seats` seats, 1.1 s after set-up (board and panels built).
    void open(int seats = 2) {
        storage.set(SettingsKeys::maximamPlayer, seats);
        scene = new RecordingSearch();
        ASSERT_TRUE(scene->init());
        // The reference from new passes to the pool and addChild takes the holder's own, so the
        // scene member is only a borrowed pointer, good until the director is destroyed.
        scene->autorelease();
        engine::Scene* holder = engine::Scene::create();
        holder->addChild(scene);
        engine::Director::getInstance()->runWithScene(holder);
        // A frame of no length lets the director take up the scene before any time is counted.
        frame(0);
        seconds(1.1f);
        scene->removeChildByTag(gameScene::kTagAlert);  // "not enough chips": the fixture's own doing
        storage.set(SettingsKeys::availablechips, 50000);
        // The scene keeps its own chip count beside the stored one, so both are raised before the
        // client is set up.
        scene->currentPlayer.chips = 50000;
        scene->setUpRoomClient();
        scene->room.roomId = "R1";
        scene->room.maxUsers = seats;
        scene->room.minUsers = 2;
        logLines.clear();
    }

    // The seats as the room session fills them: convert each entry, then fill its panel.
    void seatPlayers(const std::vector<GridlarkGame::player_struct>& entries) {
        scene->players.clear();
        for (const auto& e : entries) {
            Player_C p;
            p.name = e.name;
            p.accountId = p.playerId = e.playerId;
            p.image = e.imageUrl;
            p.lineColor = e.lineColor;
            p.facebookId = e.socialId;
            p.chips = e.score;
            p.isVirtual = e.isVirtual;
            scene->players.push_back(p);
            // With entries {kBen, kMe} the index becomes 1. If kMe is not in the list, the index
            // keeps its former value.
            if (e.playerId == kMe) scene->mySeatIndex = static_cast<int>(scene->players.size()) - 1;
        }
        // A second pass, so that the seat list and mySeatIndex are complete before the first panel
        // is filled.
        for (size_t i = 0; i < scene->players.size(); ++i) scene->addNewSubscribedPlayerOnBoard(static_cast<int>(i));
    }

    static void frame(float dt) { engine::Director::getInstance()->mainLoop(dt); }
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) frame(kTick);
    }
    // Adding a half rounds to the nearest tick: 1.1 s gives 11 ticks even if the float quotient
    // falls just under 11. Less than half a tick gives none.
    static void seconds(float s) { ticks(static_cast<int>(s / kTick + 0.5f)); }

    int logged(const std::string& text) const {
        int n = 0;
        for (const auto& line : logLines) n += line.find(text) != std::string::npos;
        return n;
    }
    // Without a connection a request ends as a log line, so these lines are counted in place of
    // sent requests, starting from the end of open.
    int signOutRequests() const { return logged("request 13 not sent"); }
    // A grid of R rows and C columns has (R+1)*C horizontal and R*(C+1) vertical edges, hence the
    // different loop limits. At the fixture's 4 by 7 that is 35 + 32 = 67, the highest count
    // possible. An edge counts when its value is above zero.
    int drawnLines() const {
        int n = 0;
        for (int r = 0; r <= scene->rows; ++r)
            for (int c = 0; c < scene->cols; ++c) n += scene->hedge[r][c] > 0;
        for (int r = 0; r < scene->rows; ++r)
            for (int c = 0; c <= scene->cols; ++c) n += scene->vedge[r][c] > 0;
        return n;
    }

    std::string dir;
    StorageWrapper storage;
    SilentAdverts adverts;
    RecordingSearch* scene = nullptr;
    std::vector<std::string> logLines;
};

}  // namespace searchtest
