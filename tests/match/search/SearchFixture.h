// An online match scene that never connects: set up at an online table with no chips (so the
// set-up makes no connect), then given chips and an unconnected room client. Moves the scene
// would send are recorded; the client answers a system-player request at once through
// onSystemPlayerCreated, which is counted; every other request shows in the log.
#pragma once

#include <string>
#include <vector>

#include "harness/SceneHarness.h"

namespace matchtest {

using RecordingSearch = RecordingScene;

class SearchTest : public MatchSceneTest {
protected:
    void SetUp() override {
        MatchSceneTest::SetUp();
        apply(kOnlineTableWithoutChips);
    }

    // The scene at a table of `seats` seats, 1.1 s after set-up (board and panels built).
    void open(int seats = 2) {
        storage.set(SettingsKeys::maximamPlayer, seats);
        scene = new RecordingSearch();
        MatchSceneTest::scene = scene;
        ASSERT_TRUE(scene->init());
        scene->autorelease();
        engine::Scene* holder = engine::Scene::create();
        holder->addChild(scene);
        engine::Director::getInstance()->runWithScene(holder);
        frame(0);
        seconds(1.1f);
        scene->removeChildByTag(gameScene::kTagAlert);  // "not enough chips": the fixture's own doing
        storage.set(SettingsKeys::availablechips, 50000);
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
            if (e.playerId == kMe) scene->mySeatIndex = static_cast<int>(scene->players.size()) - 1;
        }
        for (size_t i = 0; i < scene->players.size(); ++i) scene->addNewSubscribedPlayerOnBoard(static_cast<int>(i));
    }

    int signOutRequests() const { return logged("request 13 not sent"); }

    RecordingSearch* scene = nullptr;  // the base's scene, as the recording type
};

}  // namespace matchtest
