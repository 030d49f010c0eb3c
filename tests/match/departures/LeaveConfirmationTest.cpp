// Leaving a running online match asks first; a match that is not running leaves at once.
#include <gtest/gtest.h>

#include "harness/OnlineTable.h"

namespace matchtest {
namespace {

// Plays both ways out of an online match on a client that never connects, and judges them by the
// question node found under its tag, the sign-out requests counted in the log and the stored
// singout flag. Each test opens the table, seats players or starts a whole game, and then leaves;
// answer() needs the question to be up already.
class LeaveConfirmation : public OnlineSceneTest {
protected:
    engine::Node* question() const { return scene->getChildByTag(gameScene::kTagLeaveConfirm); }
    void answer(const char* name) {
        // A missing question and a missing button both end as nullptr, so the assertion covers
        // both; it returns from answer() only, and the calling test goes on.
        engine::Node* button = question() ? question()->findDescendantByName(name) : nullptr;
        ASSERT_NE(button, nullptr) << name;
        const engine::Rect box = button->getWorldBoundingBox();
        const engine::Vec2 at(box.getMidX(), box.getMidY());
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouch(engine::EventTouch::EventCode::BEGAN, 0, at);
        events->dispatchTouch(engine::EventTouch::EventCode::ENDED, 0, at);
        frame(0);
    }
    static void backKey() {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
        events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
    }
    void backButton() { scene->backButtonclicked(scene, gameScene::TouchType::BEGAN); }
    // Counts the "request 13 not sent" log lines; open() clears the log, so the count starts from
    // zero at each table.
    int signOuts() const { return requests(13); }
};

TEST_F(LeaveConfirmation, ARunningMatchAsksAndNoKeepsPlaying) {
    struct {
        const char* how;
        bool byKey;
    } cases[] = {{"back button", false}, {"back key", true}};
    for (const auto& c : cases) {
        open();
        startGame({seat(kMe, "Ana"), seat(kBen, "Ben")});
        ASSERT_TRUE(scene->entryFeeHeld);
        c.byKey ? backKey() : backButton();
        ASSERT_NE(question(), nullptr) << c.how;
        EXPECT_TRUE(hasText(question(), "Yes"));
        EXPECT_TRUE(hasText(question(), "No"));
        EXPECT_TRUE(hasText(question(), scene->leaveConfirmationText()));
        EXPECT_EQ(signOuts(), 0) << c.how;
        answer("leave-no");
        // No must both take the question down and leave the match untouched: no request, still
        // running, flag unset.
        EXPECT_EQ(question(), nullptr) << c.how;
        EXPECT_EQ(signOuts(), 0) << c.how;
        EXPECT_TRUE(scene->gameRunning);
        EXPECT_FALSE(storage.getBoolForKey("singout"));
        TearDown();
        SetUp();
    }
}

TEST_F(LeaveConfirmation, TheBackKeyAgainClosesTheQuestion) {
    open();
    startGame({seat(kMe, "Ana"), seat(kBen, "Ben")});
    backKey();
    ASSERT_NE(question(), nullptr);
    // The second press counts as No, not as a confirmation.
    backKey();
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(signOuts(), 0);
    EXPECT_TRUE(scene->gameRunning);
}

TEST_F(LeaveConfirmation, YesLeavesThroughTheUsualPath) {
    open();
    startGame({seat(kMe, "Ana"), seat(kBen, "Ben")});
    backButton();
    answer("leave-yes");
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(signOuts(), 1);
    // The flag is stored even though the unconnected client could not send the request.
    EXPECT_TRUE(storage.getBoolForKey("singout"));
}

TEST_F(LeaveConfirmation, NoMatchRunningLeavesAtOnce) {
    open();
    seatPlayers({seat(kMe, "Ana")});  // waiting for an opponent: no fee is in the pot
    backButton();
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(signOuts(), 1);
}

}  // namespace
}  // namespace matchtest
