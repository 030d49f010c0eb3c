// A match scene at an online table with no room client behind it: the table is set up like a
// local match (so nothing connects), then switched to an online two-seat room where the local
// player "Ana" (account "me") holds seat 1. Chat that would go to the room is recorded.
#pragma once

#include <string>
#include <vector>

#include "harness/SceneHarness.h"

namespace matchtest {

using RecordingChat = RecordingScene;

inline constexpr int kOnlineTableCode = 1;
inline constexpr int kComputerTableCode = 2;

// "Ana" at a table built like a local match (nothing connects while the scene is built).
inline SettingsTable chatTable(int goldenroom, int seats = 2) {
    return {{SettingsKeys::appInstalled, true},
            {SettingsKeys::sound, true},
            {SettingsKeys::availablechips, 50000},
            {SettingsKeys::playername, "Ana"},
            {SettingsKeys::playerimage, "gamePlayer5.png"},
            {SettingsKeys::Rows, 4},
            {SettingsKeys::Cols, 7},
            {SettingsKeys::HasVirtualPlayer, true},
            {SettingsKeys::goldenroom, goldenroom},
            {SettingsKeys::maximamPlayer, seats}};
}

// A chat notice as the room client hands it over.
inline GridlarkGame::chat_struct chat(const std::string& text, const std::string& sender, const std::string& name) {
    GridlarkGame::chat_struct c;
    c.chat = text;
    c.sender = sender;
    c.senderName = name;
    return c;
}

// A running match in the two-seat room: "Bob" (account "peer") in seat 0, "Ana" (the local
// player, "me") in seat 1, their turn clocks built; the turn is the caller's to start.
inline void startTwoSeatMatch(gameScene& scene) {
    scene.players.clear();
    for (const char* id : {"peer", "me"}) {
        Player_C p;
        p.accountId = p.playerId = id;
        p.name = id == std::string("me") ? "Ana" : "Bob";
        scene.players.push_back(p);
    }
    scene.gameRunning = true;
    scene.renderProgressTimerToPlayers();
}

class ChatSceneTest : public MatchSceneTest {
protected:
    void SetUp() override {
        MatchSceneTest::SetUp();
        openTable(kOnlineTableCode);
    }

    // Builds the scene at `goldenroom`, then switches it to an online two-seat room.
    void openTable(int goldenroom, int seats = 2) {
        apply(chatTable(goldenroom, seats));
        scene = new RecordingChat();
        MatchSceneTest::scene = scene;
        ASSERT_TRUE(scene->init());
        runAlone(scene);
        frame(0);
        scene->unscheduleAllCallbacks();
        scene->stopAllActions();
        scene->hasVirtualPlayer = false;
        scene->mySeatIndex = 1;
        scene->currentPlayer.accountId = "me";
        adverts.calls.clear();
    }

    static void bubbleTicks(int n) {
        for (int i = 0; i < n; ++i) frame(0.05f);
    }
    static void tap(const engine::Node* node) { MatchSceneTest::tap(node); }

    // The texts of the history lines, oldest first.
    std::vector<std::string> history() const {
        std::vector<std::string> lines;
        for (engine::ui::Widget* item : scene->chatHistoryList()->getItems())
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
        auto* label = bubble ? dynamic_cast<engine::Label*>(bubble->getChildByTag(gameScene::kTagChatBubble)) : nullptr;
        return label ? label->getString() : "";
    }
    engine::ui::Button* templateButton(const std::string& phrase) const {
        return dynamic_cast<engine::ui::Button*>(findNamed(scene->chatLayer, phrase));
    }

    RecordingChat* scene = nullptr;  // the base's scene, as the recording type
};

}  // namespace matchtest
