// Opening and closing the chat panel from the top bar, and where the chat is offered at all.
#include "ChatFixture.h"
#include "engine/ui/Layout.h"

namespace matchtest {
namespace {

TEST_F(ChatSceneTest, PanelIsBuiltHiddenWithTheTemplatesInOrder) {
    ASSERT_NE(scene->chatLayer, nullptr);
    EXPECT_EQ(scene->getChildByTag(gameScene::kTagChatLayer), scene->chatLayer);
    EXPECT_FALSE(scene->chatLayer->isVisible());
    const char* phrases[] = {"Nice hand", "Well played", "Got Lucky", "Nice try", "Awesome",
                             "Thanks",    "Cheers",      "Sorry",     "Good Luck"};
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
    EXPECT_EQ(adverts.calls, std::vector<std::string>{"hide home"});
    EXPECT_FALSE(engine::AudioEngine::getInstance()->getPlays().empty()) << "the click sound";
}

// The input field fills its well between the templates and "SEND": the typed text has the row.
TEST_F(ChatSceneTest, TheInputFieldFillsItsWell) {
    tap(scene->chatButton);
    const engine::Rect field = scene->chatTextField->getWorldBoundingBox();
    const engine::Rect well = scene->chatFieldBackground->getWorldBoundingBox();
    const engine::Rect send = scene->chatSendButton->getWorldBoundingBox();
    EXPECT_GE(field.getMinX(), well.getMinX());
    EXPECT_LE(field.getMaxX(), well.getMaxX());
    EXPECT_GE(field.size.width, well.size.width - 20) << "the field leaves no dead end of its well";
    EXPECT_LT(well.getMaxX(), send.getMinX());
    EXPECT_NEAR(field.getMidY(), well.getMidY(), 0.5f);
}

TEST_F(ChatSceneTest, CloseButtonHidesThePanelAndShowsTheBanner) {
    tap(scene->chatButton);
    adverts.calls.clear();
    tap(findNamed(scene->chatLayer, "chatClose"));
    EXPECT_FALSE(scene->chatLayer->isVisible());
    ASSERT_FALSE(adverts.calls.empty());
    EXPECT_EQ(adverts.calls.front(), "show home");
}

TEST_F(ChatSceneTest, OpenPanelKeepsTouchesFromTheBoard) {
    tap(scene->chatButton);
    auto* line = scene->boardLayout->getChildByName("H-0-3");
    ASSERT_NE(line, nullptr);
    scene->gameRunning = true;
    scene->turnIndex = 1;
    tap(line);
    EXPECT_EQ(scene->hedge[0][3], 0);
    scene->chatLayer->setVisible(false);
    tap(line);
    EXPECT_GT(scene->hedge[0][3], 0) << "the same tap with the panel closed draws the line";
}

class ComputerTableChatTest : public ChatSceneTest {
protected:
    void SetUp() override {
        MatchSceneTest::SetUp();
        openTable(kComputerTableCode);
    }
};

TEST_F(ComputerTableChatTest, TopBarHasNoChatButton) {
    EXPECT_EQ(scene->chatButton, nullptr);
    engine::Node* bar = scene->getChildByTag(gameScene::kTagTopBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getChildByName("chat"), nullptr);
    ASSERT_NE(scene->chatLayer, nullptr);
    EXPECT_FALSE(scene->chatLayer->isVisible());
}

}  // namespace
}  // namespace matchtest
