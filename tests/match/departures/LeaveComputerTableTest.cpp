// The computer table costs nothing, so leaving it asks nothing, by the back button or the back key.
#include "harness/ComputerTable.h"

namespace matchtest {

// Runs a local match twice, once per way out, and checks that leaving raises no question and that
// the menu's factory has been called by the end of the next frame.
TEST_F(SceneTest, TheComputerTableLeavesAtOnceWhileAMatchRuns) {
    struct {
        const char* how;
        bool byKey;
    } cases[] = {{"back button", false}, {"back key", true}};
    for (const auto& c : cases) {
        bool menuOpened = false;
        gameScene::setMenuSceneFactory([&menuOpened] {
            menuOpened = true;
            return engine::Scene::create();
        });
        startMatch();
        ASSERT_TRUE(scene->gameRunning);
        if (c.byKey) {
            auto* events = engine::Director::getInstance()->getEventDispatcher();
            events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
            events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
        } else {
            scene->backButtonclicked(scene, gameScene::TouchType::BEGAN);
        }
        // Looked up before the frame, which can swap scenes and release the match scene.
        EXPECT_EQ(scene->getChildByTag(gameScene::kTagLeaveConfirm), nullptr) << c.how;
        frame(0);
        EXPECT_TRUE(menuOpened) << c.how;
        // The factory refers to this pass's menuOpened, so it goes before that variable does.
        gameScene::setMenuSceneFactory({});
        TearDown();
        SetUp();
    }
}

}  // namespace matchtest
