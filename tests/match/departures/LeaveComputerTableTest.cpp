// Leaving the computer table throws the game under way away, so the back button and the back key
// ask first, as at an online table; the player's clock waits for the answer. Before any line is
// drawn there is nothing to lose and it leaves at once.
#include "harness/ComputerTable.h"

namespace matchtest {
namespace {

class LeaveComputerTable : public SceneTest {
protected:
    engine::Node* question() const { return scene->getChildByTag(gameScene::kTagLeaveConfirm); }
    void back(bool byKey) {
        if (byKey) {
            auto* events = engine::Director::getInstance()->getEventDispatcher();
            events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
            events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
        } else {
            scene->backButtonclicked(scene, gameScene::TouchType::BEGAN);
        }
    }
    void answer(const char* name) {
        engine::Node* button = question() ? question()->findDescendantByName(name) : nullptr;
        ASSERT_NE(button, nullptr) << name;
        tap(button);
        frame(0);
    }
};

TEST_F(LeaveComputerTable, AGameUnderWayAsksAndTheClockWaits) {
    enum class Then { No, BackAgain, Yes };
    struct {
        const char* how;
        bool byKey;
        Then then;
    } cases[] = {{"button, then No", false, Then::No},
                 {"key, then the key again", true, Then::BackAgain},
                 {"key, then Yes", true, Then::Yes}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        bool menuOpened = false;
        gameScene::setMenuSceneFactory([&menuOpened] {
            menuOpened = true;
            return engine::Scene::create();
        });
        startMatch();
        waitForLocalTurn();  // the computer has drawn its opening line
        ASSERT_EQ(scene->turnIndex, 1);
        back(c.byKey);
        ASSERT_NE(question(), nullptr);
        EXPECT_TRUE(hasText(question(), scene->leaveConfirmationText()));
        EXPECT_EQ(scene->leaveConfirmationText(), "Leave this match?\nThe game so far will be lost.");
        const int clock = scene->turnTimeLeft();
        seconds(12);  // longer than a turn: the player's turn does not run out under the question
        EXPECT_EQ(scene->turnTimeLeft(), clock);
        EXPECT_EQ(scene->turnIndex, 1);
        if (c.then == Then::Yes) {
            answer("leave-yes");
            EXPECT_TRUE(menuOpened);
        } else {
            if (c.then == Then::No) answer("leave-no");
            else back(true);
            EXPECT_EQ(question(), nullptr);
            EXPECT_FALSE(menuOpened);
            EXPECT_TRUE(scene->gameRunning);
            ticks(3);
            EXPECT_LT(scene->turnTimeLeft(), clock) << "the clock runs again";
        }
        gameScene::setMenuSceneFactory({});
        TearDown();
        SetUp();
    }
}

TEST_F(LeaveComputerTable, NothingDrawnYetLeavesAtOnce) {
    bool menuOpened = false;
    gameScene::setMenuSceneFactory([&menuOpened] {
        menuOpened = true;
        return engine::Scene::create();
    });
    scene = openTable();
    seconds(2);  // the count-down: no game under way
    back(true);
    EXPECT_EQ(question(), nullptr);
    frame(0);
    EXPECT_TRUE(menuOpened);
    gameScene::setMenuSceneFactory({});
}

}  // namespace
}  // namespace matchtest
