// Receiving: another player's message reaches the history and the bubble over the local seat,
// one's own echo adds nothing, the bubble's five seconds, and texts too long for the widgets.
#include <cmath>

#include "ChatFixture.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextField.h"

namespace matchtest {
namespace {

TEST_F(ChatSceneTest, OtherPlayersMessageReachesHistoryAndBubbleOverTheLocalSeat) {
    scene->onChatReceived(chat("Good Luck", "peer", "Bob"));
    EXPECT_EQ(history(), std::vector<std::string>{"Bob: Good Luck"});
    EXPECT_EQ(bubbleText(), "Bob: Good Luck");
    // Showing a received message must not send it on again.
    EXPECT_TRUE(scene->sent.empty());
    engine::Node* bubble = scene->getChildByTag(gameScene::kTagChatBubble);
    const engine::ui::Layout* seat = scene->seatPanels[1];
    // The bubble is a direct child of the scene, so its position is in scene coordinates, while
    // the seat's corner is in world coordinates. Comparing them relies on the scene standing
    // unscaled at the origin.
    const engine::Vec2 seatCorner = seat->convertToWorldSpace(engine::Vec2::ZERO);
    EXPECT_GT(bubble->getPositionX(), seatCorner.x);
    EXPECT_GT(bubble->getPositionY(), seatCorner.y + seat->getContentSize().height);
}

// A message speaks from its sender's seat: of the seat panels, the sender's is the one nearest
// the bubble, with 2 and 4 seats, on a small and a wide screen.
TEST_F(ChatSceneTest, TheBubbleSitsOverTheSendersSeat) {
    const struct {
        float width, height;
    } screens[] = {{960, 640}, {2400, 1080}};
    for (const auto& screen : screens) {
        for (int seats : {2, 4}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(screen.width)) + " wide, " + std::to_string(seats) + " seats");
            TearDown();
            SetUp();
            setScreen(screen.width, screen.height);
            openTable(kOnlineTableCode, seats);
            scene->players.clear();
            for (int s = 0; s < seats; ++s) {
                Player_C p;
                p.accountId = p.playerId = s == 1 ? "me" : "peer" + std::to_string(s);
                p.name = "P" + std::to_string(s);
                scene->players.push_back(p);
            }
            for (int sender = 0; sender < seats; ++sender) {
                if (sender == 1) continue;
                scene->onChatReceived(chat("Hi", "peer" + std::to_string(sender), "P"));
                engine::Node* bubble = scene->getChildByTag(gameScene::kTagChatBubble);
                ASSERT_NE(bubble, nullptr);
                const engine::Vec2 at = worldCentre(bubble);
                int nearest = -1;
                float best = 1e9f;
                for (int s = 0; s < seats; ++s) {
                    const engine::Vec2 to = worldCentre(scene->seatPanels[static_cast<size_t>(s)]);
                    const float d = std::hypot(at.x - to.x, at.y - to.y);
                    if (d < best) best = d, nearest = s;
                }
                EXPECT_EQ(nearest, sender);
            }
        }
    }
}

TEST_F(ChatSceneTest, OwnEchoAddsNothing) {
    tap(scene->chatButton);
    tap(templateButton("Cheers"));
    // The message comes back with the local account "me" as its sender. Its line was already added
    // when the phrase was tapped, so treating it like another player's message would list it
    // twice.
    scene->onChatReceived(chat("Cheers", "me", "Ana"));
    EXPECT_EQ(history(), std::vector<std::string>{"Ana: Cheers"});
    EXPECT_EQ(bubbleCount(), 1);
}

TEST_F(ChatSceneTest, BubbleGoesAfterAboutFiveSeconds) {
    scene->onChatReceived(chat("Hi", "peer", "Bob"));
    // At 0.05 s a tick, the bubble must outlive tick 100 and be gone after tick 101.
    bubbleTicks(100);  // 5.0 s
    EXPECT_EQ(bubbleCount(), 1);
    bubbleTicks(1);
    EXPECT_EQ(bubbleCount(), 0);
    // The timer has to stop itself along with the bubble; left running, it would go on firing with
    // nothing to remove.
    EXPECT_FALSE(scene->isScheduled(&gameScene::runRemoveChat));
    EXPECT_EQ(history().size(), 1u) << "the history keeps the line";
}

TEST_F(ChatSceneTest, NewMessageRestartsTheBubble) {
    scene->onChatReceived(chat("First", "peer", "Bob"));
    // The second message comes at tick 60. Had the first countdown gone on, the bubble would
    // vanish 41 ticks later, well within the 100 ticks run below.
    bubbleTicks(60);  // 3 s
    scene->onChatReceived(chat("Second", "peer", "Bob"));
    // The new bubble replaces the old one; two must not stand on top of each other.
    EXPECT_EQ(bubbleCount(), 1);
    EXPECT_EQ(bubbleText(), "Bob: Second");
    bubbleTicks(100);
    EXPECT_EQ(bubbleCount(), 1) << "five seconds after the second message";
    bubbleTicks(1);
    EXPECT_EQ(bubbleCount(), 0);
}

TEST_F(ChatSceneTest, PrivateChatIsIgnored) {
    scene->onPrivateChatReceived("peer", "psst");
    EXPECT_TRUE(history().empty());
    EXPECT_EQ(bubbleCount(), 0);
}

// The string constructor can repeat only a single byte, so characters of two or three bytes need
// this loop. A count of zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct LongCase {
    const char* id;
    std::string text;
    std::string name;
    std::string line;  // expected history line; empty: only check that it fits
};

class LongTextTest : public ChatSceneTest, public ::testing::WithParamInterface<LongCase> {};

TEST_P(LongTextTest, ServerTextIsCutToWhatTheWidgetsShow) {
    const LongCase& c = GetParam();
    scene->onChatReceived(chat(c.text, "peer", c.name));
    ASSERT_EQ(history().size(), 1u);
    const std::string line = history()[0];
    if (!c.line.empty()) {
        EXPECT_EQ(line, c.line) << c.id;
    }
    EXPECT_EQ(engine::ui::utf8Prefix(line, engine::ui::utf8Length(line)), line) << c.id << ": whole characters";
    auto* item = static_cast<engine::ui::Button*>(scene->chatHistoryList()->getItem(0));
    EXPECT_LE(item->getContentSize().width, scene->chatHistoryList()->getContentSize().width) << c.id;
    EXPECT_EQ(bubbleText(), line) << c.id;
    engine::Node* bubble = scene->getChildByTag(gameScene::kTagChatBubble);
    ASSERT_NE(bubble, nullptr);
    EXPECT_LE(bubble->getContentSize().height, 100) << c.id << ": the bubble stays small";
}

// The limits count characters, not bytes: 100 two-byte letters come out as 40, which is 80 bytes,
// and a name of 60 euro signs comes out as 16. The last case gives no expected line and is only
// checked for fit.
INSTANTIATE_TEST_SUITE_P(
    Long, LongTextTest,
    ::testing::Values(LongCase{"forty_characters_kept", std::string(40, 'a'), "Bob", "Bob: " + std::string(40, 'a')},
                      LongCase{"message_of_500_bytes", std::string(500, 'a'), "Bob", "Bob: " + std::string(40, 'a')},
                      LongCase{"two_byte_message", repeat("\xC3\xA9", 100), "Bob", "Bob: " + repeat("\xC3\xA9", 40)},
                      LongCase{"long_name", "Hi", repeat("\xE2\x82\xAC", 60), repeat("\xE2\x82\xAC", 16) + ": Hi"},
                      LongCase{"widest_letters", std::string(400, 'W'), std::string(100, 'W'), ""}),
    [](const ::testing::TestParamInfo<LongCase>& info) { return std::string(info.param.id); });

}  // namespace
}  // namespace matchtest

namespace matchtest {
namespace {

TEST_F(ChatSceneTest, NewestHistoryLineStaysInSight) {
    for (int i = 0; i < 30; ++i) scene->onChatReceived(chat("line " + std::to_string(i), "peer", "Bob"));
    engine::ui::ListView* list = scene->chatHistoryList();
    ASSERT_EQ(list->getItems().size(), 30u);
    const engine::Vec2 bottom = list->convertToWorldSpace(engine::Vec2::ZERO);
    const engine::Vec2 top = list->convertToWorldSpace(engine::Vec2(0, list->getContentSize().height));
    const float newest = worldCentre(list->getItem(29)).y;
    EXPECT_GT(newest, bottom.y);
    EXPECT_LT(newest, top.y);
}

class BubbleSeatTest : public ChatSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(BubbleSeatTest, BubbleStaysOnScreenAboveEitherSeat) {
    // The seat has to be set before the message arrives, since receiving it is what creates and
    // places the bubble.
    scene->mySeatIndex = GetParam();
    scene->onChatReceived(chat("Well played, one more after this?", "peer", "Bob"));
    engine::Node* bubble = scene->getChildByTag(gameScene::kTagChatBubble);
    ASSERT_NE(bubble, nullptr);
    const engine::Size size = bubble->getContentSize();
    const engine::Vec2 lowerLeft = bubble->convertToWorldSpace(engine::Vec2::ZERO);
    EXPECT_GE(lowerLeft.x, 0);
    EXPECT_GE(lowerLeft.y, 0);
    // The right and upper edges are written out as 480 and 320, so a fixture with another visible
    // size would need other numbers here.
    EXPECT_LE(lowerLeft.x + size.width, 480);
    EXPECT_LE(lowerLeft.y + size.height, 320);
}

INSTANTIATE_TEST_SUITE_P(Seats, BubbleSeatTest, ::testing::Values(0, 1));

TEST_F(ChatSceneTest, NoBubbleWhenTheLocalSeatIsUnknown) {
    // No seat at this table has index 7, so there is no panel to place a bubble over. The history
    // does not depend on the seat and still gets its line.
    scene->mySeatIndex = 7;
    scene->onChatReceived(chat("Hi", "peer", "Bob"));
    EXPECT_EQ(history(), std::vector<std::string>{"Bob: Hi"});
    EXPECT_EQ(bubbleCount(), 0);
}

TEST_F(ChatSceneTest, WithoutARoomClientSendingDoesNothing) {
    // The qualified name bypasses virtual dispatch, so gameScene's own code runs even if the test
    // scene overrides it. Returning without a crash is part of what is tested.
    scene->gameScene::postChat("Thanks");  // no client was ever set up in this process
    EXPECT_TRUE(scene->sent.empty());
}

}  // namespace
}  // namespace matchtest
