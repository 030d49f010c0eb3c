// Who wrote a chat line: the seat's shown name, a guest's generated one; and the input's count of
// the characters it still takes.
#include "ChatFixture.h"
#include "engine/Label.h"
#include "engine/ui/TextField.h"

namespace matchtest {
namespace {

// These tests feed lines to the scene through its receive handler or through taps on its real
// buttons, then compare the visible history or the counter label. Seats built here use one id for
// both account and player, and that id matters because a guest's shown name is made from its end.
Player_C seatOf(const std::string& id, const std::string& name) {
    Player_C p;
    p.accountId = id;
    p.playerId = id;
    p.name = name;
    return p;
}

TEST_F(ChatSceneTest, ALineCarriesTheSendersShownName) {
    scene->players = {seatOf("b0b0b0b0b0b0b0b0b0b0a7c3", "Guest"), seatOf("me", "Ana")};
    struct {
        const char* id;
        std::string sender, sentName, line;
    } cases[] = {
        {"a seated guest", "b0b0b0b0b0b0b0b0b0b0a7c3", "Guest", "Guest C3: Hi"},
        {"a guest not seated here", "c0c0c0c0c0c0c0c0c0c01f2e", "Guest", "Guest 2E: Hi"},
        {"a named player", "d0d0", "Bob", "Bob: Hi"},
        {"no name at all", "e0e0e0e0e0e0e0e0e0e0e0e9", "", "Guest E9: Hi"},
    };
    for (const auto& c : cases) {
        scene->chatHistoryList()->removeAllItems();
        scene->onChatReceived(chat("Hi", c.sender, c.sentName));
        EXPECT_EQ(history(), std::vector<std::string>{c.line}) << c.id;
    }
}

TEST_F(ChatSceneTest, TwoGuestsReadApartInTheHistory) {
    scene->players = {seatOf("aaaaaaaaaaaaaaaaaaaa0001", "Guest"), seatOf("aaaaaaaaaaaaaaaaaaaa0002", "Guest")};
    // The local player becomes the second guest, so a line sent from here must be numbered like
    // one that arrives: ids ending 0001 and 0002 give 01 and 02.
    scene->currentPlayer.accountId = "aaaaaaaaaaaaaaaaaaaa0002";
    scene->currentPlayer.name = "Guest";
    scene->onChatReceived(chat("Good Luck", "aaaaaaaaaaaaaaaaaaaa0001", "Guest"));
    tap(scene->chatButton);
    tap(templateButton("Cheers"));
    EXPECT_EQ(history(), (std::vector<std::string>{"Guest 01: Good Luck", "Guest 02: Cheers"}));
}

TEST_F(ChatSceneTest, TheInputShowsHowManyCharactersAreLeft) {
    tap(scene->chatButton);
    ASSERT_NE(scene->chatCharsLeftLabel(), nullptr);
    EXPECT_EQ(scene->chatCharsLeftLabel()->getString(), "40 left");
    struct {
        std::string typed;
        const char* left;
    } cases[] = {
        {"Hello", "35 left"},
        {"\u00e9t\u00e9 \u4f60\u597d", "34 left"},  // characters, not bytes
        {std::string(40, 'x'), "0 left"},
    };
    for (const auto& c : cases) {
        scene->chatTextField()->setString(c.typed);
        scene->textFieldEvent(scene->chatTextField(), engine::ui::TextField::EventType::INSERT_TEXT);
        EXPECT_EQ(scene->chatCharsLeftLabel()->getString(), c.left) << c.typed;
    }
    tap(findNamed(scene->chatLayer, "SEND"));
    EXPECT_EQ(scene->chatCharsLeftLabel()->getString(), "40 left") << "the field is empty after sending";
}

}  // namespace
}  // namespace matchtest
