// Opening and closing the chat panel from the top bar, and where the chat is offered at all.
#include "ChatFixture.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

namespace matchtest {
namespace {

// Order is checked by height on screen, not by child index: y grows upward, so every phrase's
// centre must lie strictly lower than the one before it.
TEST_F(ChatSceneTest, PanelIsBuiltHiddenWithTheTemplatesInOrder) {
    ASSERT_NE(scene->chatLayer, nullptr);
    EXPECT_EQ(scene->getChildByTag(gameScene::kTagChatLayer), scene->chatLayer);
    EXPECT_FALSE(scene->chatLayer->isVisible());
    const char* phrases[] = {"Nice hand", "Well played", "Got Lucky", "Nice try", "Awesome",
                             "Thanks",    "Cheers",      "Sorry",     "Good Luck"};
    // Starts far above any real position, so the first phrase passes and each later one is
    // compared with its neighbour.
    float previousY = 1e9f;
    for (const char* phrase : phrases) {
        engine::ui::Button* button = templateButton(phrase);
        ASSERT_NE(button, nullptr) << phrase;
        EXPECT_EQ(button->getTitleText(), phrase);
        const float y = worldCentre(button).y;
        EXPECT_LT(y, previousY) << phrase << " is listed below the phrase before it";
        previousY = y;
    }
}

TEST_F(ChatSceneTest, ChatButtonHidesTheBannerAndOpensThePanel) {
    ASSERT_NE(scene->chatButton, nullptr);
    tap(scene->chatButton);
    EXPECT_TRUE(scene->chatLayer->isVisible());
    // The whole list is compared, so an extra advert call fails the test just as a missing one
    // does.
    EXPECT_EQ(adverts.calls, std::vector<std::string>{"hide home"});
    EXPECT_FALSE(engine::AudioEngine::getInstance()->getPlays().empty()) << "the click sound";
}

// The input field fills its well between the templates and "SEND": the typed text has the row.
TEST_F(ChatSceneTest, TheInputFieldFillsItsWell) {
    tap(scene->chatButton);
    const engine::Rect field = scene->chatTextField()->getWorldBoundingBox();
    const engine::Rect well = scene->chatFieldBackground()->getWorldBoundingBox();
    const engine::Rect send = scene->chatSendButton()->getWorldBoundingBox();
    EXPECT_GE(field.getMinX(), well.getMinX());
    EXPECT_LE(field.getMaxX(), well.getMaxX());
    // The field and the count of characters left beside it fill the well: no dead end.
    const engine::Rect left = scene->chatCharsLeftLabel()->getWorldBoundingBox();
    EXPECT_GE(left.getMinX(), field.getMaxX() - 1) << "the count sits beside the text, not over it";
    EXPECT_LE(left.getMaxX(), well.getMaxX());
    EXPECT_GE(field.size.width + (well.getMaxX() - field.getMaxX()), well.size.width - 20)
        << "the field leaves no dead end of its well";
    EXPECT_LE(well.getMaxX() - field.getMaxX(), 50.0f) << "only the count's room is left over";
    EXPECT_LT(well.getMaxX(), send.getMinX());
    EXPECT_NEAR(field.getMidY(), well.getMidY(), 0.5f);
}

TEST_F(ChatSceneTest, CloseButtonHidesThePanelAndShowsTheBanner) {
    tap(scene->chatButton);
    // Opening the panel has already recorded a call. Clearing it makes the first entry below the
    // first call made by closing.
    adverts.calls.clear();
    tap(findNamed(scene->chatLayer, "chatClose"));
    EXPECT_FALSE(scene->chatLayer->isVisible());
    // This has to stop the test when it fails, because front() on an empty vector is undefined.
    ASSERT_FALSE(adverts.calls.empty());
    EXPECT_EQ(adverts.calls.front(), "show home");
}

TEST_F(ChatSceneTest, OpenPanelKeepsTouchesFromTheBoard) {
    tap(scene->chatButton);
    auto* line = scene->boardLayout->getChildByName("H-0-3");
    ASSERT_NE(line, nullptr);
    scene->gameRunning = true;
    scene->matchState.setMover(1);
    tap(line);
    EXPECT_EQ(scene->hedge[0][3], 0);
    scene->chatLayer->setVisible(false);
    tap(line);
    EXPECT_GT(scene->hedge[0][3], 0) << "the same tap with the panel closed draws the line";
}

// The back key steps back one level: with the panel open it closes the panel and leaves the
// match alone; the next back key asks about leaving as before.
TEST_F(ChatSceneTest, TheBackKeyClosesAnOpenPanelBeforeAskingToLeave) {
    scene->gameRunning = true;  // a running match asks before it is left
    scene->entryFeeHeld = true;
    tap(scene->chatButton);
    ASSERT_TRUE(scene->chatLayer->isVisible());
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    // One full key stroke, press then release, followed by a frame of zero length, so no loop time
    // passes between the two strokes of this test.
    auto backKey = [events] {
        events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
        events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
        frame(0);
    };
    backKey();
    EXPECT_FALSE(scene->chatLayer->isVisible());
    EXPECT_EQ(scene->getChildByTag(gameScene::kTagLeaveConfirm), nullptr);
    EXPECT_TRUE(scene->gameRunning);
    backKey();
    EXPECT_NE(scene->getChildByTag(gameScene::kTagLeaveConfirm), nullptr) << "the panel closed, the key asks as before";
}

// Every button of the open panel lies inside the visible area, and every phrase's text inside its
// button with room to spare, from a 3:2 phone to the widest phone and a 4:3 tablet.
class ChatPanelShapes : public ChatSceneTest, public ::testing::WithParamInterface<engine::Size> {
protected:
    void SetUp() override {
        // The steps of the set-up are spelled out here because the screen shape must be in place
        // before the table is opened: the test measures the positions as they were built.
        MatchSceneTest::SetUp();
        setScreen(GetParam().width, GetParam().height);
        openTable(kOnlineTableCode);
    }
};

TEST_P(ChatPanelShapes, EveryButtonAndItsTextFitTheScreen) {
    tap(scene->chatButton);
    ASSERT_TRUE(scene->chatLayer->isVisible());
    const engine::Rect screen(scene->visibleOrigin.x, scene->visibleOrigin.y, scene->visibleSize.width,
                              scene->visibleSize.height);
    auto onScreen = [&screen](const engine::Rect& r) {
        return r.getMinX() >= screen.getMinX() - 0.5f && r.getMaxX() <= screen.getMaxX() + 0.5f &&
               r.getMinY() >= screen.getMinY() - 0.5f && r.getMaxY() <= screen.getMaxY() + 0.5f;
    };
    const std::vector<const engine::Node*> parts = {scene->chatSendButton(), scene->chatFieldBackground(), scene->chatTextField(),
                                                    findNamed(scene->chatLayer, "chatClose")};
    for (const engine::Node* node : parts) {
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(onScreen(node->getWorldBoundingBox())) << node->getName();
    }
    const engine::Rect well = scene->chatFieldBackground()->getWorldBoundingBox();
    EXPECT_LT(well.getMaxX(), scene->chatSendButton()->getWorldBoundingBox().getMinX());
    EXPECT_GE(scene->chatTextField()->getWorldBoundingBox().size.width, 100.0f) << "room to type";
    for (const char* phrase : {"Nice hand", "Well played", "Got Lucky", "Good Luck"}) {
        engine::ui::Button* button = templateButton(phrase);
        ASSERT_NE(button, nullptr) << phrase;
        engine::Label* text =
            engine::Label::createWithTTF(button->getTitleText(), button->getTitleFontName(), button->getTitleFontSize());
        ASSERT_NE(text, nullptr) << phrase;
        const float buttonWidth = button->getContentSize().width;
        EXPECT_LE(text->getContentSize().width, buttonWidth - 16) << phrase << ": its text keeps off the rounded ends";
        EXPECT_TRUE(onScreen(button->getWorldBoundingBox())) << phrase;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ChatPanelShapes,
                         ::testing::Values(engine::Size(960, 640), engine::Size(1280, 720), engine::Size(2400, 1080),
                                           engine::Size(2048, 1536)),
                         [](const ::testing::TestParamInfo<engine::Size>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and wants each one unique, so 960 by 640 becomes "960x640".
                             return std::to_string(int(info.param.width)) + "x" + std::to_string(int(info.param.height));
                         });

class ComputerTableChatTest : public ChatSceneTest {
protected:
    void SetUp() override {
        MatchSceneTest::SetUp();
        // Opens the computer table in place of the online one; the rest of the fixture is shared.
        openTable(kComputerTableCode);
    }
};

TEST_F(ComputerTableChatTest, TopBarHasNoChatButton) {
    // Both the member and the bar's child are checked, so a button that was built but not
    // remembered would be noticed too.
    EXPECT_EQ(scene->chatButton, nullptr);
    engine::Node* bar = scene->getChildByTag(gameScene::kTagTopBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getChildByName("chat"), nullptr);
    // The panel is still built at this table and merely stays hidden, so chatLayer is not null
    // here even though nothing in the top bar opens it.
    ASSERT_NE(scene->chatLayer, nullptr);
    EXPECT_FALSE(scene->chatLayer->isVisible());
}

}  // namespace
}  // namespace matchtest

namespace matchtest {
namespace {

// Chat never costs a turn: the open panel says whose turn it is and for how long, and it closes
// itself when our turn starts, with what was typed still in the field.
TEST_F(ChatSceneTest, TheOpenPanelShowsTheTurnAndClosesItselfWhenOursStarts) {
    startTwoSeatMatch(*scene);
    scene->movetonextturnwithindex(0);
    tap(scene->chatButton);
    ASSERT_TRUE(scene->chatLayer->isOpen());
    EXPECT_EQ(scene->chatLayer->turnText(), "Bob's turn: 10 s");
    scene->chatTextField()->setString("see you");
    seconds(3);
    EXPECT_EQ(scene->chatLayer->turnText(), "Bob's turn: 7 s") << "it counts down with the clock";
    scene->movetonextturnwithindex(1);
    EXPECT_FALSE(scene->chatLayer->isOpen()) << "our turn closed the panel";
    EXPECT_EQ(scene->chatTextField()->getString(), "see you") << "the typed text is kept";
    tap(scene->chatButton);
    EXPECT_EQ(scene->chatLayer->turnText(), "Your turn: 10 s");
}

// A first turn that runs out warns that the next one removes us.
TEST_F(ChatSceneTest, AFirstLapsedTurnWarnsThatTheNextRemovesUs) {
    startTwoSeatMatch(*scene);
    scene->movetonextturnwithindex(1);
    seconds(10.2f);
    EXPECT_TRUE(hasText(scene, gameScene::kLapseWarning));
}

}  // namespace
}  // namespace matchtest
