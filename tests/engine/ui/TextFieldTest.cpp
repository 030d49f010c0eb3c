/*
 * Checks what a text field shows, when it holds the keyboard and how typed text reaches it. Taps
 * or attachWithIME give a field the focus, and the dispatcher, a single shared object, then passes
 * typed text and deletions to that field. The fixture's listener turns each event into a word, so
 * a test can compare the whole sequence. Changes made through setString report nothing, while
 * insertText and deleteBackward do when they change the text.
 */
#include "UiFixture.h"

using namespace engine;
using namespace engine::ui;
using FieldEvent = TextField::EventType;

namespace {
// Hears about the on-screen keyboard just by being alive: no test registers it, so it has to be
// created before the tap that opens the keyboard. The rectangle kept is the one the keyboard ends
// up in.
struct KeyboardWatcher : IMEDelegate {
    std::vector<std::string> seen;
    Rect shownAt;
    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override {
        seen.push_back("show");
        shownAt = info.end;
    }
    void keyboardWillHide(IMEKeyboardNotificationInfo&) override { seen.push_back("hide"); }
};
}  // namespace

class TextFieldTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        field = TextField::create("Enter your Message", "fonts/Arial Bold.ttf", 14);
        field->setContentSize(Size(200, 30));
        field->setPosition(Vec2(240, 40));
        field->addEventListener([this](Ref* sender, FieldEvent e) {
            EXPECT_EQ(sender, field);
            // Indexed by the event's value, so the words must stay in the order of the enum.
            static const char* names[] = {"attach", "detach", "insert", "delete"};
            events.push_back(names[static_cast<int>(e)]);
        });
        scene->addChild(field);
    }
    void TearDown() override {
        // The dispatcher outlives the test, and a height left behind would give the next test an
        // on-screen keyboard.
        IMEDispatcher::getInstance()->setScreenKeyboardHeight(0);
        UiTest::TearDown();
    }
    TextField* field = nullptr;
    std::vector<std::string> events;
};

TEST_F(TextFieldTest, ShowsThePlaceholderOnlyWhileEmpty) {
    EXPECT_TRUE(field->isShowingPlaceHolder());
    EXPECT_EQ(field->getVirtualRenderer()->getString(), "Enter your Message");
    field->setPlaceHolderColor(Color3B(255, 255, 255));
    field->setTextColor(Color4B(10, 20, 30, 255));
    field->setString("Hi");
    EXPECT_EQ(field->getVirtualRenderer()->getString(), "Hi");
    EXPECT_EQ(field->getVirtualRenderer()->getTextColor(), Color4B(10, 20, 30, 255));
    // Going back to empty must bring back the placeholder's colour as well as its text. That
    // colour is given without alpha and is drawn fully opaque.
    field->setString("");
    EXPECT_EQ(field->getVirtualRenderer()->getString(), "Enter your Message");
    EXPECT_EQ(field->getVirtualRenderer()->getTextColor(), Color4B(255, 255, 255, 255));
    EXPECT_TRUE(events.empty());  // setting the text reports nothing
}

TEST_F(TextFieldTest, TouchAttachesAndATouchElsewhereDetaches) {
    IMEDispatcher::getInstance()->setScreenKeyboardHeight(120);  // a phone's on-screen keyboard
    KeyboardWatcher watcher;
    tap(Vec2(240, 40));
    EXPECT_TRUE(field->isAttachedWithIME());
    EXPECT_EQ(TextField::getFocused(), field);
    EXPECT_TRUE(director->getOpenGLView()->isKeyboardOpen());
    tap(Vec2(250, 45));  // a second touch on the focused field changes nothing
    // Far above the 30 high field, on an empty part of the scene: a touch that hits no widget must
    // still take the focus away.
    tap(Vec2(240, 200));
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(TextField::getFocused(), nullptr);
    EXPECT_FALSE(director->getOpenGLView()->isKeyboardOpen());
    EXPECT_EQ(events, (std::vector<std::string>{"attach", "detach"}));
    EXPECT_EQ(watcher.seen, (std::vector<std::string>{"show", "hide"}));
    EXPECT_EQ(watcher.shownAt.size.height, 120);
    // The keyboard rises from the lower edge of the visible area, so its rectangle starts there
    // and is 120 high.
    EXPECT_EQ(watcher.shownAt.origin.y, director->getVisibleOrigin().y);
}

// A desktop has a real keyboard: focusing a field must not make room for one that is not there.
TEST_F(TextFieldTest, WithoutAnOnScreenKeyboardNothingIsToldToMakeRoom) {
    // The keyboard height is left at 0 here. Focus and the field's own events work as usual, and
    // only the show and hide notices stay away.
    KeyboardWatcher watcher;
    tap(Vec2(240, 40));
    EXPECT_TRUE(field->isAttachedWithIME());
    tap(Vec2(240, 200));
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_TRUE(watcher.seen.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"attach", "detach"}));
}

TEST_F(TextFieldTest, TypedTextGoesToTheFocusedFieldOnly) {
    IMEDispatcher* ime = IMEDispatcher::getInstance();
    ime->dispatchInsertText("lost");  // nobody has the keyboard
    EXPECT_EQ(field->getString(), "");
    field->attachWithIME();
    ime->dispatchInsertText("Hello");
    ime->dispatchInsertText(" there");
    ime->dispatchDeleteBackward();
    EXPECT_EQ(field->getString(), "Hello ther");
    // The letter goes in first and the newline then ends the input without being stored, hence the
    // order insert, detach.
    ime->dispatchInsertText("e\n");  // the done key
    EXPECT_EQ(field->getString(), "Hello there");
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(events, (std::vector<std::string>{"attach", "insert", "insert", "delete", "insert", "detach"}));
}

TEST_F(TextFieldTest, MaxLengthCountsCharactersAndDropsTheRest) {
    struct Case {
        const char* id;
        int limit;
        std::string before, typed, after;
        // False when no character fits: a text that does not change reports nothing.
        bool reported;
    };
    // The accented letter takes two bytes in UTF-8, so the last typed text is 6 bytes but 4
    // characters. With a limit of 3 it keeps 5 bytes; a limit counted in bytes would cut the
    // second accented letter in half.
    const Case cases[] = {
        {"fits", 10, "Guest", "12345", "Guest12345", true},
        {"cut at the limit", 10, "Guest", "123456", "Guest12345", true},
        {"already full", 10, "0123456789", "x", "0123456789", false},
        {"multi-byte characters count once", 4, "", "\xC3\xA9t\xC3\xA9s", "\xC3\xA9t\xC3\xA9s", true},
        {"cut between characters, never inside one", 3, "", "\xC3\xA9t\xC3\xA9s", "\xC3\xA9t\xC3\xA9", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // One field serves all cases. The count at the end also proves that setting the limit and
        // the starting text reports nothing.
        events.clear();
        field->setMaxLength(c.limit);
        field->setString(c.before);
        field->insertText(c.typed);
        EXPECT_EQ(field->getString(), c.after);
        EXPECT_EQ(events.size(), c.reported ? 1u : 0u);
    }
    field->setString("");
    field->setMaxLength(40);
    field->insertText(std::string(45, 'a'));
    EXPECT_EQ(field->getStringLength(), 40);
    field->setMaxLength(3);  // a lower limit cuts what is there
    EXPECT_EQ(field->getString(), "aaa");
}

TEST_F(TextFieldTest, DeleteBackwardRemovesAWholeCharacter) {
    field->setString("a\xC3\xA9");
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "a");
    // Three deletions but two events: the last one finds the text empty.
    field->deleteBackward();
    field->deleteBackward();  // empty: nothing to report
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(events, (std::vector<std::string>{"delete", "delete"}));
}

TEST_F(TextFieldTest, OnlyOneFieldHasTheKeyboard) {
    TextField* other = TextField::create("Name", "Arial", 12);
    scene->addChild(other);
    field->attachWithIME();
    // Taking the focus makes the first field give it up without being asked. Only that field has
    // the listener, so the other one's attach is not in the list.
    other->attachWithIME();
    EXPECT_EQ(TextField::getFocused(), other);
    EXPECT_EQ(events, (std::vector<std::string>{"attach", "detach"}));
}

TEST_F(TextFieldTest, LeavingTheScreenClosesTheKeyboardQuietly) {
    field->attachWithIME();
    // Drops the attach, so a detach reported while leaving would be the only entry. The field is
    // not used after its removal, since the scene may have held the last reference to it.
    events.clear();
    field->removeFromParent();
    EXPECT_EQ(TextField::getFocused(), nullptr);
    EXPECT_FALSE(director->getOpenGLView()->isKeyboardOpen());
    EXPECT_TRUE(events.empty());
}
