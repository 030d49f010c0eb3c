// Sending: a template phrase, typed text by "SEND" or by the keyboard's done key, the keyboard
// moves of the field, and the cut of a text longer than the client sends.
#include "ChatFixture.h"
#include "engine/ui/IMEDispatcher.h"
#include "engine/ui/Layout.h"
#include "roomclient/Client.h"

namespace matchtest {
namespace {

using engine::ui::IMEDispatcher;

TEST_F(ChatSceneTest, TemplateIsSentAddedToOwnHistoryAndShownInTheBubble) {
    tap(scene->chatButton);
    // Drops the call recorded on opening, so that the exact comparison at the end sees only what
    // sending the phrase caused.
    adverts.calls.clear();
    tap(templateButton("Thanks"));
    EXPECT_EQ(scene->sent, std::vector<std::string>{"Thanks"});
    EXPECT_EQ(history(), std::vector<std::string>{"Ana: Thanks"});
    EXPECT_EQ(bubbleText(), "Ana: Thanks");
    // A tap on a phrase also closes the panel, which brings the banner back just as the close
    // button does.
    EXPECT_FALSE(scene->chatLayer->isVisible());
    EXPECT_EQ(adverts.calls, std::vector<std::string>{"show home"});
}

// While the connection is being restored nothing is sent and nothing is added to the history:
// the player is told, and a typed text stays in the field.
TEST_F(ChatSceneTest, NothingIsSentWhileReconnecting) {
    scene->reconnecting = true;
    tap(scene->chatButton);
    tap(templateButton("Thanks"));
    tap(scene->chatTextField());
    IMEDispatcher::getInstance()->dispatchInsertText("see you");
    tap(findNamed(scene->chatLayer, "SEND"));
    EXPECT_TRUE(scene->sent.empty());
    EXPECT_TRUE(history().empty());
    EXPECT_EQ(scene->chatTextField()->getString(), "see you");
    ASSERT_NE(scene->toastLabel, nullptr);
    EXPECT_EQ(scene->toastLabel->getString(), "Reconnecting... not sent.");
}

// One way of entering a text and the messages it must lead to. The list may be empty, and it also
// gives the expected history, with "Ana: " before each entry.
struct TypedCase {
    const char* id;
    const char* typed;
    bool byKeyboardDone;  // else by the "SEND" button
    std::vector<std::string> sent;
};

class TypedChatTest : public ChatSceneTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedChatTest, SendsWhatWasTypedOnceAndClearsTheField) {
    const TypedCase& c = GetParam();
    tap(scene->chatButton);
    tap(scene->chatTextField());
    ASSERT_TRUE(scene->chatTextField()->isAttachedWithIME());
    IMEDispatcher::getInstance()->dispatchInsertText(c.typed);
    if (c.byKeyboardDone) {
        IMEDispatcher::getInstance()->dispatchInsertText("\n");
    } else {
        tap(scene->chatSendButton());  // the touch takes the keyboard away first
    }
    frame(0.3f);
    tap(scene->chatSendButton());  // a second "SEND" has nothing left to send
    EXPECT_EQ(scene->sent, c.sent) << c.id;
    std::vector<std::string> lines;
    for (const std::string& s : c.sent) lines.push_back("Ana: " + s);
    EXPECT_EQ(history(), lines) << c.id;
    EXPECT_EQ(scene->chatTextField()->getString(), "") << c.id;
}

// The last case types 26 small and 15 capital letters, 41 in all, in one insert. The field keeps
// 40, so the final "O" is missing from what is sent.
INSTANTIATE_TEST_SUITE_P(
    Typed, TypedChatTest,
    ::testing::Values(TypedCase{"send_button", "Hello there", false, {"Hello there"}},
                      TypedCase{"keyboard_done", "Hello there", true, {"Hello there"}},
                      TypedCase{"empty_field", "", false, {}},
                      TypedCase{"forty_one_characters", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNO", false,
                                {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN"}}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.id); });

// The input row rises by the height an on-screen keyboard reports and comes down again; with
// no on-screen keyboard (a desktop) it stays where it is.
TEST_F(ChatSceneTest, KeyboardRaisesTheFieldAndLowersItAgain) {
    for (float keyboard : {0.0f, 130.0f}) {
        IMEDispatcher::getInstance()->setScreenKeyboardHeight(keyboard);
        tap(scene->chatButton);
        const float fieldX = scene->chatTextField()->getPositionX();
        const float sendX = scene->chatSendButton()->getPositionX();
        scene->chatTextField()->attachWithIME();
        frame(0.25f);
        EXPECT_FLOAT_EQ(scene->chatTextField()->getPositionY(), 20 + keyboard) << keyboard;
        EXPECT_FLOAT_EQ(scene->chatSendButton()->getPositionY(), 5 + keyboard) << keyboard;
        EXPECT_FLOAT_EQ(scene->chatFieldBackground()->getPositionY(), 20 + keyboard) << keyboard;
        EXPECT_FLOAT_EQ(scene->chatTextField()->getPositionX(), fieldX);
        EXPECT_FLOAT_EQ(scene->chatSendButton()->getPositionX(), sendX);
        scene->chatTextField()->detachWithIME();
        frame(0.25f);
        EXPECT_FLOAT_EQ(scene->chatTextField()->getPositionY(), 20);
        EXPECT_FLOAT_EQ(scene->chatSendButton()->getPositionY(), 5);
        EXPECT_FLOAT_EQ(scene->chatFieldBackground()->getPositionY(), 20);
        EXPECT_FALSE(engine::Director::getInstance()->getOpenGLView()->isKeyboardOpen());
    }
    IMEDispatcher::getInstance()->setScreenKeyboardHeight(0);
}

TEST_F(ChatSceneTest, LongTypedTextShowsItsEndOnOneLineAndIsSentWhole) {
    tap(scene->chatButton);
    scene->chatTextField()->attachWithIME();
    const std::string typed = "Nice game, want a rematch after this one";
    for (char letter : typed) IMEDispatcher::getInstance()->dispatchInsertText(std::string(1, letter));
    const std::string shown = scene->chatTextField()->getVirtualRenderer()->getString();
    ASSERT_FALSE(shown.empty());
    EXPECT_LT(shown.size(), typed.size());
    EXPECT_EQ(typed.substr(typed.size() - shown.size()), shown) << "the end of the text is in sight";
    engine::Label* measure = engine::Label::createWithSystemFont(shown, scene->chatTextField()->getFontName(),
                                                                 scene->chatTextField()->getFontSize());
    EXPECT_LE(measure->getContentSize().width, scene->chatTextField()->getContentSize().width);
    IMEDispatcher::getInstance()->dispatchDeleteBackward();
    EXPECT_EQ(scene->chatTextField()->getVirtualRenderer()->getString().back(), 'n');
    IMEDispatcher::getInstance()->dispatchInsertText("e\n");
    EXPECT_EQ(scene->sent, std::vector<std::string>{typed});
}

struct CutCase {
    const char* id;
    std::string text;
    std::string sent;
};

class SendCutTest : public ChatSceneTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(SendCutTest, LongTextIsCutOnACharacterEdgeBeforeSending) {
    const CutCase& c = GetParam();
    // Calls the sending step directly, because the field stops at 40 characters and such a text,
    // at no more than 160 bytes, would never reach the byte limit tested here.
    scene->sendChatMessage(c.text);
    ASSERT_EQ(scene->sent.size(), 1u);
    EXPECT_EQ(scene->sent[0], c.sent) << c.id;
    EXPECT_LE(scene->sent[0].size(), GridlarkGame::kMaxChatBytes) << c.id;
}

// The unnamed namespace keeps this function apart from the one of the same name in the receiving
// tests.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The limit is 511 bytes, and a character that does not fit whole is dropped. Of 171 euro signs,
// 513 bytes, 170 remain, which is 510. After 509 letters a four-byte character would have room for
// only two of its bytes, so just the 509 letters are sent.
INSTANTIATE_TEST_SUITE_P(
    Cuts, SendCutTest,
    ::testing::Values(CutCase{"ascii_511_kept", std::string(511, 'a'), std::string(511, 'a')},
                      CutCase{"ascii_512_cut", std::string(512, 'a'), std::string(511, 'a')},
                      CutCase{"euro_513_bytes", repeat("\xE2\x82\xAC", 171), repeat("\xE2\x82\xAC", 170)},
                      CutCase{"two_byte_straddling", std::string(510, 'a') + "\xC3\xA9", std::string(510, 'a')},
                      CutCase{"four_byte_straddling", std::string(509, 'a') + "\xF0\x9F\x98\x80",
                              std::string(509, 'a')}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.id); });

}  // namespace
}  // namespace matchtest
