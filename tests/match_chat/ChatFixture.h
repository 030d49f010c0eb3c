// A match scene at an online table with no room client behind it: the table is set up like a
// local match (so nothing connects), then switched to an online two-seat room where the local
// player "Ana" (account "me") holds seat 1. Chat that would go to the room is recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/kit/StorageWrapper.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "engine/ui/Button.h"
#include "match/gameScene.h"
#include "services/Adverts.h"

namespace chat_test {

// Adverts that record which placements were shown and hidden.
class RecordingAdverts : public services::Adverts {
public:
    void init() override {}
    void setListener(services::AdvertListener*) override {}
    void removeListener() override {}
    void cache(const std::string&) override {}
    bool isAvailable(const std::string&) const override { return false; }
    void show(const std::string& name) override { calls.push_back("show " + name); }
    void hide(const std::string& name) override { calls.push_back("hide " + name); }
    std::vector<std::string> calls;
};

// Replaces the two calls that would send to the room, so a test can read what the scene tried to
// send without a connection.
class RecordingChat : public gameScene {
public:
    void postChat(const std::string& text) override { sent.push_back(text); }
    void sendData(int, int, bool, const std::string&) override { ++movesSent; }
    std::vector<std::string> sent;
    int movesSent = 0;
};

// These are values for the "goldenroom" setting, which picks the table when the scene is built.
inline constexpr int kOnlineTable = 1;
inline constexpr int kComputerTable = 2;

class ChatSceneTest : public ::testing::Test {
protected:
    // A derived fixture can override this and pass kComputerTable to SetUpTable() to run its tests
    // at the other table.
    void SetUp() override { SetUpTable(kOnlineTable); }

    void SetUpTable(int goldenroom) {
        // mkdtemp() replaces the X's in this array with a unique suffix, so it must be writable.
        // Each test gets its own folder, and settings from one cannot reach another.
        char tmpl[] = "/tmp/gridlark-chat-test-XXXXXX";
        dir = mkdtemp(tmpl);
        engine::Director::destroyInstance();
        // The folder is set before the first use of storage below, so the settings are written
        // there.
        engine::UserDefault::setDataFolder(dir + "/");
        engine::AudioEngine::getInstance()->clearPlays();
        services::Adverts::setInstance(&adverts);
        engine::Director* director = engine::Director::getInstance();
        director->getOpenGLView()->setFrameSize(960, 640);
        // The frame is exactly twice the design size and has the same 3:2 shape, so fixing the
        // height leaves the design width at 480.
        director->getOpenGLView()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FIXED_HEIGHT);
        director->setContentScaleFactor(1024.0f / 480.0f);
        storage.setshareInstance();
        storage.set(SettingsKeys::appInstalled, true);
        storage.set(SettingsKeys::sound, true);
        storage.set(SettingsKeys::availablechips, 50000);
        storage.set(SettingsKeys::playername, "Ana");
        storage.set(SettingsKeys::playerimage, "gamePlayer5.png");
        storage.set(SettingsKeys::Rows, 4);
        storage.set(SettingsKeys::Cols, 7);
        storage.set(SettingsKeys::HasVirtualPlayer, true);  // nothing connects while the scene is built
        storage.set(SettingsKeys::goldenroom, goldenroom);
        storage.set(SettingsKeys::maximamPlayer, 2);

        scene = new RecordingChat();
        // A fatal failure here makes the test framework skip the test body, so no test runs on a
        // half-built scene.
        ASSERT_TRUE(scene->init());
        engine::Scene* holder = engine::Scene::create();
        holder->addChild(scene);
        // The holder keeps its own reference from addChild(), so the one from new is given up
        // here. Releasing before addChild() would destroy the scene.
        scene->release();
        director->replaceScene(holder);
        frame(0);
        // Once the first frame has run, the match's own timers and actions are stopped, so that
        // only what a test starts will move the scene.
        scene->unscheduleAllCallbacks();
        scene->stopAllActions();
        // The flag was on only to avoid a connection during the build; switching it off now makes
        // the scene act as an online one.
        scene->hasVirtualPlayer = false;
        scene->mySeatIndex = 1;
        scene->currentPlayer.accountId = "me";
        // Advert calls made while building are dropped, so a test sees just those it causes.
        adverts.calls.clear();
    }

    void TearDown() override {
        // The scene goes first, while the adverts it may call are still installed. The adverts
        // object is a member of this fixture, so its pointer must be cleared before the fixture
        // dies.
        engine::Director::destroyInstance();
        engine::TextureCache::destroyInstance();
        services::Adverts::setInstance(nullptr);
        engine::AudioEngine::getInstance()->clearPlays();
        engine::UserDefault::destroyInstance();
        std::filesystem::remove_all(dir);
    }

    static void frame(float dt) { engine::Director::getInstance()->mainLoop(dt); }
    // A tick is 0.05 seconds, so 20 ticks make one second.
    static void bubbleTicks(int n) {
        for (int i = 0; i < n; ++i) frame(0.05f);
    }
    static engine::Vec2 worldCentre(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    // The touch goes through the dispatcher at the node's centre, not straight to the node, so
    // whatever else listens there can take part. Begin and end share touch id 1, which makes them
    // one tap.
    static void tap(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Vec2 p = worldCentre(node);
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouch(engine::EventTouch::EventCode::BEGAN, 1, p);
        events->dispatchTouch(engine::EventTouch::EventCode::ENDED, 1, p);
    }

    // The texts of the history lines, oldest first.
    std::vector<std::string> history() const {
        std::vector<std::string> lines;
        // The cast below is unchecked, so the history list must hold buttons only.
        for (engine::ui::Widget* item : scene->chatHistoryList->getItems())
            lines.push_back(static_cast<engine::ui::Button*>(item)->getTitleText());
        return lines;
    }
    int bubbleCount() const {
        int n = 0;
        for (engine::Node* child : scene->getChildren()) n += child->getTag() == gameScene::kTagChatBubble;
        return n;
    }
    // The bubble's text, or "" without a bubble.
    std::string bubbleText() const {
        engine::Node* bubble = scene->getChildByTag(gameScene::kTagChatBubble);
        // The bubble and the label inside it carry the same tag: the first lookup searches the
        // scene, the second the bubble.
        auto* label = bubble ? dynamic_cast<engine::Label*>(bubble->getChildByTag(gameScene::kTagChatBubble)) : nullptr;
        return label ? label->getString() : "";
    }
    // The first node named `name` under `root`, depth first.
    static engine::Node* findNamed(engine::Node* root, const std::string& name) {
        // The root itself is not compared, and a child is tested before its own descendants.
        for (engine::Node* child : root->getChildren()) {
            if (child->getName() == name) return child;
            if (engine::Node* found = findNamed(child, name)) return found;
        }
        return nullptr;
    }
    engine::ui::Button* templateButton(const std::string& phrase) const {
        return dynamic_cast<engine::ui::Button*>(findNamed(scene->chatLayer, phrase));
    }

    std::string dir;
    StorageWrapper storage;
    RecordingAdverts adverts;
    // The scene tree owns this object, so the pointer is valid only while that tree holds it.
    RecordingChat* scene = nullptr;
};

}  // namespace chat_test
