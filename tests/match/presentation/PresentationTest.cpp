// The scene's furniture: alerts never stack, the toast's schedule, sounds that follow the
// "sound" setting, and indices of seats, panels and boxes that stay inside their lists.
#include "harness/ComputerTable.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/ui/Layout.h"

namespace matchtest {

TEST_F(SceneTest, SecondAlertIsNotShownWhileTheFirstIsUp) {
    scene = openTable();
    scene->renderAlertLayout("Gridlark", "first", false, 166);
    scene->renderAlertLayout("Gridlark", "second", true, 168);
    int alerts = 0;
    for (engine::Node* child : scene->getChildren()) alerts += child->getTag() == gameScene::kTagAlert;
    EXPECT_EQ(alerts, 1);
    engine::Node* box = scene->getChildByTag(gameScene::kTagAlert)->getChildByTag(gameScene::kTagAlertBox);
    ASSERT_NE(box, nullptr);
    engine::Node* ok = box->getChildByName("alert-ok");
    ASSERT_NE(ok, nullptr);
    // Tag 166 belongs to the first alert, so the second one neither replaced nor altered it.
    EXPECT_EQ(ok->getTag(), 166);
    frame(0.25f);
    tap(ok);
    EXPECT_EQ(scene->getChildByTag(gameScene::kTagAlert), nullptr);
    // Dismissing the first alert frees the slot: a later one is shown again.
    scene->renderAlertLayout("Gridlark", "third", false, 168);
    EXPECT_NE(scene->getChildByTag(gameScene::kTagAlert), nullptr);
}

TEST_F(SceneTest, AlertKeepsTouchesFromTheBoard) {
    startMatch();
    waitForLocalTurn();
    scene->renderAlertLayout("Gridlark", "modal", false, 166);
    frame(0.25f);
    const int lines = drawnLines();
    // Any line still open to touch will do; the loop keeps the last one found. Without such a line
    // the tap would prove nothing, hence the assertion after it.
    engine::ui::Button* free = nullptr;
    for (engine::Node* child : scene->boardLayout->getChildren())
        if (auto* b = dynamic_cast<engine::ui::Button*>(child); b && b->isTouchEnabled()) free = b;
    ASSERT_NE(free, nullptr);
    tap(free);
    EXPECT_EQ(drawnLines(), lines);
}

TEST_F(SceneTest, HiddenToastKeepsItsSchedule) {
    scene = openTable();  // the count-down is still 2 s away; nothing else touches the toast
    scene->renderToastLayout("Waiting for a new player.");
    scene->hideToast();
    // The schedule fires every 2 s. The tick at 2 s finds the toast hidden and stays scheduled;
    // the toast is shown at 2.5 s, is still up at 3.5 s, and the tick at 4 s hides it and ends the
    // schedule, which the checks at 4.1 s see.
    scene->schedule(&gameScene::visibleOfToastlayout, 2.0f);
    seconds(2.5f);
    EXPECT_TRUE(scene->isScheduled(&gameScene::visibleOfToastlayout));
    scene->toastLayer->setVisible(true);
    seconds(1.0f);
    EXPECT_TRUE(scene->toastLayer->isVisible());
    seconds(0.6f);  // the 4 s tick finds it shown
    EXPECT_FALSE(scene->toastLayer->isVisible());
    EXPECT_FALSE(scene->isScheduled(&gameScene::visibleOfToastlayout));
}

TEST_F(SceneTest, SoundsFollowTheSoundSetting) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "sound on" : "sound off");
        storage.set(SettingsKeys::sound, on);
        // The engine's play log outlives a round of the loop, so it is emptied before each setting
        // is tried.
        engine::AudioEngine::getInstance()->clearPlays();
        scene = openTable();
        scene->renderAlertLayout("Gridlark", "message", false, 166);
        frame(0.25f);
        tap(scene->getChildByTag(gameScene::kTagAlert)->getChildByTag(gameScene::kTagAlertBox)->getChildByName("alert-ok"));
        tap(scene->getChildByTag(gameScene::kTagTopBar)->getChildByName("back"));
        scene->playWinnerSound();
        std::vector<std::string> files;
        for (const engine::AudioPlay& p : engine::AudioEngine::getInstance()->getPlays()) files.push_back(p.file);
        if (on) {
            // One click for the alert's OK, one for Back, then the direct call.
            EXPECT_EQ(files, (std::vector<std::string>{"button-sound.wav", "button-sound.wav", "winner.wav"}));
        } else {
            EXPECT_TRUE(files.empty());
        }
    }
}

TEST_F(SceneTest, BackButtonLeavesForTheMenu) {
    scene = openTable();
    engine::Scene* menu = nullptr;
    gameScene::setMenuSceneFactory([&menu] { return menu = engine::Scene::create(); });
    tap(scene->getChildByTag(gameScene::kTagTopBar)->getChildByName("back"));
    EXPECT_EQ(adverts.shown, std::vector<std::string>{"gameover"});
    // The scene has taken itself off as listener before it goes, so no advert event is sent to a
    // scene that is gone.
    EXPECT_EQ(adverts.listener, nullptr);
    frame(0);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menu);
    // As the lambda writes to the local menu, the static factory must not keep it past this test.
    gameScene::setMenuSceneFactory(nullptr);
}

TEST_F(SceneTest, SeatPanelAndBoxIndicesStayInsideTheirLists) {
    startMatch();
    const size_t before = scene->getChildrenCount();
    scene->addNewSubscribedPlayerOnBoard(2);  // a panel without a seat stays as it is
    EXPECT_EQ(dynamic_cast<engine::ui::Button*>(scene->seatPanels[2]->getChildByTag(gameScene::kTagSeatName))->getTitleText(), "");
    for (int bad : {-1, 4, 9}) {
        scene->addNewSubscribedPlayerOnBoard(bad);
        scene->putTurnIndicatorProgressContainer(bad, false);
        scene->playWinnerParticalEffect(bad);
        scene->enableSquareSprite(0, 0, "https://example.invalid/p.png", bad);
        scene->flyChipToPot(bad);
        scene->flyCoinToSeat(bad);
    }
    scene->enableSquareSprite(9, 9, "gamePlayer3.png", 0);  // no such box: nothing happens
    EXPECT_EQ(scene->getChildrenCount(), before);
    scene->matchState.setMover(7);
    scene->systemGameOver(7, 0);
    EXPECT_EQ(scene->players[0].chips, 5600);
    EXPECT_EQ(scene->players[1].chips, 50000);
}

TEST_F(SceneTest, TurnTimersComeBackAfterAMatchEnds) {
    startMatch();
    ASSERT_NE(scene->turnTimer, nullptr);
    scene->gameOver(16, 12);
    EXPECT_EQ(scene->turnTimer, nullptr);
    EXPECT_EQ(scene->seatPanels[0]->getChildByTag(gameScene::kTagTimerFrame), nullptr);
    // A new match needs 5.05 s for the restart and 4.1 s for the count-down, 9.15 s in all.
    seconds(5.05f + 4.1f);  // restart, count-down, start
    ASSERT_TRUE(scene->gameRunning);
    ASSERT_NE(scene->turnTimer, nullptr);
    EXPECT_TRUE(scene->turnTimer->isVisible());
    // The timer hangs in a frame inside the panel, so its grandparent says whose turn it shows:
    // seat 0.
    EXPECT_EQ(scene->turnTimer->getParent()->getParent(), scene->seatPanels[0]);
}

}  // namespace matchtest
