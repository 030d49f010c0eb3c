// Label metrics from the real text layout, and the bitmap-font reader.
#include "RenderFixture.h"
#include "engine/Label.h"
#include "engine/Renderer.h"

using namespace engine;

// Measures labels built from system fonts, font files and bitmap fonts, and checks how font names
// resolve and how the bitmap-font text format is parsed. Sizes of outline fonts are compared with
// each other, since exact metrics depend on the installed faces, while bitmap fonts are written by
// the test and so have exact expected sizes. BitmapFontTest puts a font description and its page
// image in the test folder, and the label reads them from there. Changing the text must measure
// the label again, which several tests rely on.
class LabelTest : public RenderTest {};

TEST_F(LabelTest, WiderTextIsWiderAndBiggerFontIsTaller) {
    Label* shortText = Label::createWithTTF("Hi", "fonts/Arial Bold.ttf", 18);
    Label* longText = Label::createWithTTF("Hi there, player", "fonts/Arial Bold.ttf", 18);
    Label* big = Label::createWithTTF("Hi", "fonts/Arial Bold.ttf", 36);
    EXPECT_GT(shortText->getContentSize().width, 5);
    // 16 characters against 2, so a factor of 3 leaves ample room for narrow letters.
    EXPECT_GT(longText->getContentSize().width, shortText->getContentSize().width * 3);
    EXPECT_NEAR(longText->getContentSize().height, shortText->getContentSize().height, 0.5);
    // Twice the font size should about double the height; 1.7 leaves room for rounding in the
    // layout.
    EXPECT_GT(big->getContentSize().height, shortText->getContentSize().height * 1.7);
    EXPECT_EQ(shortText->getLineCount(), 1);
    EXPECT_EQ(shortText->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
}

TEST_F(LabelTest, WrappingToDimensionsAddsLines) {
    const std::string text = "The quick brown fox jumps over the lazy dog again and again";
    Label* one = Label::createWithSystemFont(text, "Arial", 14);
    // A height of 0 leaves the height open, so it grows with the number of lines while the width
    // stays at the 100 asked for.
    Label* wrapped = Label::createWithSystemFont(text, "Arial", 14, Size(100, 0), TextHAlignment::CENTER);
    EXPECT_EQ(one->getLineCount(), 1);
    EXPECT_GT(wrapped->getLineCount(), 2);
    EXPECT_EQ(wrapped->getContentSize().width, 100);
    EXPECT_GT(wrapped->getContentSize().height, one->getContentSize().height * 2.5);
    // With both dimensions given, the box is the content size, however short the text is.
    Label* boxed = Label::createWithSystemFont("x", "Arial", 14, Size(80, 60));
    EXPECT_EQ(boxed->getContentSize(), Size(80, 60));
}

TEST_F(LabelTest, SetStringRemeasures) {
    Label* l = Label::createWithTTF("1", "fonts/arial.ttf", 12);
    float narrow = l->getContentSize().width;
    l->setString("100000");
    // Six digits against one must be clearly wider, which shows that the old width was not kept.
    EXPECT_GT(l->getContentSize().width, narrow * 4);
    l->setString("");
    EXPECT_EQ(l->getContentSize().width, 0);
}

TEST_F(LabelTest, FontNamesResolveToInstalledFaces) {
    struct Case {
        const char* name;
        const char* family;
        bool bold;
    };
    // The rows cover a file name with a style in it, a plain file name, a bare family name and a
    // family that resolves to itself. Arial maps to Liberation Sans, whose glyphs have the same
    // widths.
    const Case cases[] = {
        {"fonts/Arial Bold.ttf", "Liberation Sans", true},
        {"fonts/arial.ttf", "Liberation Sans", false},
        {"Arial", "Liberation Sans", false},
        {"DejaVu Serif", "DejaVu Serif", false},
    };
    for (const Case& c : cases) {
        FontFace f = resolveFontFace(c.name);
        EXPECT_STREQ(f.family, c.family) << c.name;
        EXPECT_EQ(f.bold, c.bold) << c.name;
    }
    FontFace marker = resolveFontFace("fonts/Marker Felt.ttf");  // whichever free stand-in is installed
    // Wrapped in std::string so that the characters are compared and not the pointers.
    EXPECT_TRUE(std::string(marker.family) == "Comic Neue" || std::string(marker.family) == "DejaVu Sans")
        << marker.family;
}

TEST_F(LabelTest, AFontFileOutsideTheSystemFontsIsUsedByItsFamily) {
    const char* source = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    // The test needs a real font file to copy, so it is skipped where that file is not installed.
    if (!std::filesystem::exists(source)) GTEST_SKIP() << "no DejaVu Serif on this machine";
    // The new name gives no hint of the family, so the right answer has to come from inside the
    // font file.
    std::filesystem::copy_file(source, dir / "Fancy.ttf");
    FontFace f = resolveFontFace((dir / "Fancy.ttf").string());
    EXPECT_STREQ(f.family, "DejaVu Serif");
    EXPECT_FALSE(f.bold);
    Label* l = Label::createWithTTF("Serif text", (dir / "Fancy.ttf").string(), 20);
    EXPECT_GT(l->getContentSize().width, 50);
}

class BitmapFontTest : public RenderTest {
protected:
    std::string font(const std::string& chars) {
        // The font text names its page as font.png, so the image has to exist before a label is
        // made from the font.
        writePng("font.png", 64, 64, Color4B::WHITE);
        return writeText("font.fnt",
                         "info face=\"Gridlark\" size=16 bold=0\n"
                         "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n"
                         "page id=0 file=\"font.png\"\n"
                         "chars count=3\n" +
                             chars);
    }
    // Ids 65, 66 and 32 are A, B and the space, with advances of 11, 10 and 5. The kerning pair
    // pulls a B after an A back by 2.
    const std::string abc =
        "char id=65 x=0 y=0 width=10 height=14 xoffset=0 yoffset=2 xadvance=11 page=0 chnl=15\n"
        "char id=66 x=10 y=0 width=9 height=14 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
        "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
        "kernings count=1\nkerning first=65 second=66 amount=-2\n";
};

TEST_F(BitmapFontTest, MeasuresAdvancesKerningAndLines) {
    Label* l = Label::createWithBMFont(font(abc), "AB");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getKind(), Label::Kind::BMFONT);
    // A advances 11, the kerning takes 2 and B adds 10, which makes 19. The height is one line of
    // 20.
    EXPECT_EQ(l->getContentSize(), Size(11 - 2 + 10, 20));
    l->setString("AB\nA");
    EXPECT_EQ(l->getLineCount(), 2);
    // The width is that of the widest line, still 19, and two lines of 20 make 40.
    EXPECT_EQ(l->getContentSize(), Size(19, 40));
    // Set before the text changes, so the new measurement uses it: the advance of 11 becomes 5.5
    // and the line height of 20 becomes 10.
    director->setContentScaleFactor(2);
    l->setString("A");
    EXPECT_EQ(l->getContentSize(), Size(5.5f, 10));
}

TEST_F(BitmapFontTest, WrapsAtSpaces) {
    // AB is 19 wide and a space 5, so two words take 19 + 5 + 19 = 43 and fit in 45. A third would
    // need 67 and goes to the second line.
    Label* l = Label::createWithBMFont(font(abc), "AB AB AB", TextHAlignment::LEFT, 45);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getLineCount(), 2);
}

TEST_F(BitmapFontTest, RefusesMalformedFiles) {
    struct Case {
        const char* id;
        std::string text;
    };
    // The last two rows are well formed as text. One is refused because its page path leaves the
    // font's folder, the other because it defines no characters.
    const Case cases[] = {
        {"no common", "page id=0 file=\"font.png\"\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
        {"bad number", "common lineHeight=abc base=1 pages=1\n"},
        {"unterminated quote", "common lineHeight=20 base=16 pages=1\npage id=0 file=\"font.png\n"},
        {"page escapes folder", "common lineHeight=20 base=16 pages=1\npage id=0 file=\"../x.png\"\n"},
        {"no glyphs", "common lineHeight=20 base=16 pages=1\npage id=0 file=\"font.png\"\n"},
    };
    for (const Case& c : cases) {
        BitmapFont f;
        std::string error;
        EXPECT_FALSE(f.parse(c.text, error)) << c.id;
        // A refusal has to come with a reason, and the string is new for each row, so an old
        // message cannot satisfy the check.
        EXPECT_FALSE(error.empty()) << c.id;
    }
    // A missing file gives null instead of an empty label, and the log has to name the file.
    EXPECT_EQ(Label::createWithBMFont((dir / "absent.fnt").string(), "A"), nullptr);
    EXPECT_TRUE(logged("absent.fnt"));
}
