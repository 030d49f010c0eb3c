// An online match scene with the room client's listener calls fed by hand. The scene is built as
// at an online table, but without a connection: the local player starts without chips, so the
// set-up makes no connect; the fixture then clears the chips alert, gives the chips back and
// registers the scene with a client that never connects. Requests the scene makes show in the
// log as "request N not sent: not connected", which the fixture counts.
#pragma once

#include <string>
#include <vector>

#include "harness/SceneHarness.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scale9Image.h"

namespace matchtest {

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

class OnlineSceneTest : public MatchSceneTest {
protected:
    void SetUp() override {
        MatchSceneTest::SetUp();
        apply(kOnlineTableWithoutChips);
    }

    // Builds the scene at a table of `seats` seats and hands it an unconnected client.
    void open(int seats = 2) {
        storage.set(SettingsKeys::maximamPlayer, seats);
        auto* probe = new RecordingScene();
        probe->movesReachClient = true;  // the real send path, to an unconnected client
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

    // The search screen of the table, put up again when something took it down.
    void ensureSearchScreen() {
        if (!scene->isSearchScreenUp())
            scene->showSearchScreen(scene->visibleSize, scene->visibleOrigin, storage.get(SettingsKeys::maximamPlayer) == 2);
    }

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

    int requests(int code) const { return logged("request " + std::to_string(code) + " not sent"); }
    int startRequests() const { return static_cast<RecordingScene*>(scene)->startRequests; }
    int systemPlayerRequests() const { return static_cast<RecordingScene*>(scene)->systemPlayerRequests; }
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
};

}  // namespace matchtest
