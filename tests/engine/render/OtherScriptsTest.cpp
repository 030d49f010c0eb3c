// Names in other scripts: every character has an installed face (fallback through fontconfig),
// emoji draw in colour, and text that is not valid UTF-8 still lays out.
#include "RenderFixture.h"
#include "engine/Label.h"
#include "engine/render/CairoRenderer.h"

using namespace engine;

namespace {

// The id is used only in failure messages. The text is UTF-8 spelled out byte by byte, so the test
// does not depend on the encoding this source file is saved in.
struct ScriptCase {
    const char* id;
    const char* text;
};

// A hex escape takes in every hex digit that follows it. A new entry with plain text right after
// an escape must not start that text with 0-9 or a-f, or the byte value changes; the entries here
// follow an escape with another escape, a space or the closing quote.
const ScriptCase kScripts[] = {
    {"chinese and an emoji", "\xe6\x9d\x8e\xe5\xb0\x8f\xe9\xbe\x99 \xf0\x9f\x90\x89"},  // 李小龙 🐉
    {"emoji with skin tone and a flag", "Ana \xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd \xf0\x9f\x87\xaf\xf0\x9f\x87\xb5"},
    {"japanese kana", "\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89 \xe3\x82\xab\xe3\x83\x8a"},
    {"korean", "\xed\x95\x9c\xea\xb8\x80"},
    {"arabic", "\xd9\x84\xd9\x8a\xd9\x84\xd9\x89"},
    {"hebrew", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"},
    {"devanagari", "\xe0\xa4\xb2\xe0\xa5\x80\xe0\xa4\xb2\xe0\xa4\xbe"},
    {"thai", "\xe0\xb8\xa5\xe0\xb8\xb4\xe0\xb8\xa5\xe0\xb8\xb5"},
    {"cyrillic and greek", "\xd0\x9b\xd0\xb8\xd0\xbb\xd0\xb8 \xce\x9b\xce\xb9\xce\xbb\xce\xb9"},
};

}  // namespace

class OtherScriptsTest : public RenderTest {
protected:
    CairoRenderer renderer;
};

// Both fonts must cope with the whole table. The labels are measured without being added to the
// scene or drawn, and the width check catches text that reports no missing glyph but lays out to
// almost nothing.
TEST_F(OtherScriptsTest, EveryCharacterHasAFaceInTheGameFonts) {
    for (const char* font : {"fonts/Arial Bold.ttf", "fonts/arial.ttf"}) {
        for (const ScriptCase& c : kScripts) {
            Label* label = Label::createWithTTF(c.text, font, 18);
            EXPECT_EQ(label->getMissingGlyphCount(), 0) << c.id << " in " << font;
            EXPECT_GT(label->getContentSize().width, 10) << c.id << " in " << font;
        }
    }
}

// The count itself must see a box: a private-use character has no face anywhere.
TEST_F(OtherScriptsTest, ACharacterNoFontHasCountsAsMissing) {
    Label* label = Label::createWithTTF("Lily \xee\x80\x80", "fonts/Arial Bold.ttf", 18);  // U+E000
    EXPECT_EQ(label->getMissingGlyphCount(), 1);
    // The count belongs to the current string: a new text has to bring it back to 0 rather than
    // add to the old value.
    label->setString("Lily");
    EXPECT_EQ(label->getMissingGlyphCount(), 0);
}

TEST_F(OtherScriptsTest, AnEmojiDrawsInColour) {
    Label* label = Label::createWithTTF("\xf0\x9f\x8d\x8e", "fonts/Arial Bold.ttf", 60);  // 🍎, red
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(100, 100);
    scene->addChild(label);
    renderer.renderRunningScene();
    const Size box = label->getContentSize();
    int red = 0;
    // Rows count down from the top while design y counts up, at two pixels a point. The label's
    // bottom edge at y 100 is row 440, and a box 70 points high would be searched from row 640 -
    // 340 = 300 to row 439.
    for (int y = 640 - int((100 + box.height) * 2); y < 640 - 200; ++y)
        for (int x = 200; x < 200 + int(box.width * 2); ++x) {
            Color4B p = renderer.pixelAt(x, y);
            // White ink fails the green and blue limits and the black background fails the red
            // one, so an uncoloured glyph adds nothing to the count.
            if (p.r > 150 && p.g < 100 && p.b < 100) ++red;
        }
    EXPECT_GT(red, 100) << "the apple is drawn from the colour emoji face, not as a white outline";
}

TEST_F(OtherScriptsTest, TextThatIsNotUtf8ShowsReplacementMarksInsteadOfGarbage) {
    // The bytes e6 9d open a three-byte character that the space cuts short, and ff never occurs
    // in UTF-8. Being wider than plain "Li ly" shows that the bad bytes are drawn as something
    // instead of being dropped.
    Label* label = Label::createWithTTF("Li\xe6\x9d ly\xff", "fonts/Arial Bold.ttf", 18);
    EXPECT_EQ(label->getMissingGlyphCount(), 0);
    EXPECT_GT(label->getContentSize().width, Label::createWithTTF("Li ly", "fonts/Arial Bold.ttf", 18)
                                                 ->getContentSize().width);
    EXPECT_FALSE(logged("Invalid UTF-8"));
}
