// What lands on which pixel: 960 x 640 frame over a 480 x 320 design (2 pixels a point).
#include "RenderFixture.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/render/CairoRenderer.h"

using namespace engine;

// Design point (x, y) is pixel (2x, 640 - 2y), because pixel rows run downwards and design y runs
// upwards. The expected positions in these tests are worked out that way.
class RenderPixelsTest : public RenderTest {
protected:
    // Reads the frame drawn last, so a change to the scene shows here only after another render().
    Color4B at(int x, int y) { return renderer.pixelAt(x, y); }
    void render() { renderer.renderRunningScene(); }
    CairoRenderer renderer;
};

TEST_F(RenderPixelsTest, LayerColourAndSpriteLandOnTheirPixels) {
    LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 100, 50);
    red->setPosition(10, 20);  // design (10..110, 20..70) -> pixels x 20..220, y 640-140..640-40
    scene->addChild(red);
    Sprite* blue = Sprite::create(writePng("blue.png", 20, 20, Color4B(0, 0, 255, 255)));
    blue->setPosition(300, 200);  // centred: design (290..310, 190..210) -> pixels x 580..620, y 220..260
    scene->addChild(blue);
    director->mainLoop(0);
    render();
    EXPECT_EQ(renderer.width(), 960);
    EXPECT_EQ(renderer.height(), 640);
    // The probes sit a few pixels either side of the edges, so that a shift or a wrong size of a
    // point or two fails. The layer fills columns 20 to 219 and rows 500 to 599: (21, 599) and
    // (218, 502) lie just inside opposite corners, column 18 and row 498 just outside.
    EXPECT_EQ(at(21, 640 - 41), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(218, 640 - 138), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(18, 640 - 60), Color4B(0, 0, 0, 255)) << "left of the layer";
    EXPECT_EQ(at(100, 640 - 142), Color4B(0, 0, 0, 255)) << "above the layer";
    EXPECT_EQ(at(600, 240), Color4B(0, 0, 255, 255));
    EXPECT_EQ(at(582, 222), Color4B(0, 0, 255, 255));
    EXPECT_EQ(at(577, 240), Color4B(0, 0, 0, 255));
    EXPECT_EQ(at(600, 262), Color4B(0, 0, 0, 255));
}

// White pictures make the sums simple: the tint times white is the tint itself, and opacity 128
// over the black background gives 255 * 128 / 255 = 128, with 2 allowed for rounding. Design (50,
// 50) is pixel (100, 540) and (100, 50) is pixel (200, 540).
TEST_F(RenderPixelsTest, TintAndOpacityApply) {
    Sprite* s = Sprite::create(writePng("white.png", 10, 10, Color4B::WHITE));
    s->setPosition(50, 50);
    s->setColor(Color3B(255, 0, 0));
    scene->addChild(s);
    Sprite* faded = Sprite::create(writePng("white2.png", 10, 10, Color4B::WHITE));
    faded->setPosition(100, 50);
    faded->setOpacity(128);
    scene->addChild(faded);
    render();
    EXPECT_EQ(at(100, 540), Color4B(255, 0, 0, 255));
    Color4B half = at(200, 540);
    EXPECT_NEAR(half.r, 128, 2);
    // Faded white over black must stay grey; a difference between the channels would mean that
    // opacity had also changed the colour.
    EXPECT_EQ(half.r, half.b);
}

TEST_F(RenderPixelsTest, LabelDrawsInsideItsBox) {
    Label* l = Label::createWithTTF("MMMM", "fonts/Arial Bold.ttf", 30);
    l->setTextColor(Color4B(0, 255, 0, 255));
    l->setPosition(240, 160);
    scene->addChild(l);
    render();
    Rect box = l->getBoundingBox();
    int inside = 0, outside = 0;
    // Every second pixel in both directions is enough to find stray ink and takes a quarter of the
    // reads.
    for (int y = 0; y < 640; y += 2)
        for (int x = 0; x < 960; x += 2) {
            // Green text on black makes the green channel the measure of ink. Anything under half
            // strength is skipped, so faint smoothed edges do not count on either side of the box.
            if (at(x, y).g < 128) continue;
            // The way back from pixels to design points: pixel (480, 320) becomes (240, 160), the
            // label's own position.
            Vec2 d(x / 2.f, (640 - y) / 2.f);
            (box.containsPoint(d) ? inside : outside)++;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

// The three channels have different values, so a file saved with red and blue swapped would read
// back 30 instead of 10 in the first byte. The ASSERTs stop the test before it reads pixels from a
// picture that failed to load.
TEST_F(RenderPixelsTest, SavedScreenMatchesThePixels) {
    scene->addChild(LayerColor::create(Color4B(10, 200, 30, 255)));
    render();
    std::string path = (dir / "screen.png").string();
    ASSERT_TRUE(renderer.saveToFile(path));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(path));
    EXPECT_EQ(back.getWidth(), 960);
    EXPECT_EQ(back.getRGBA()[0], 10);
    EXPECT_EQ(back.getRGBA()[1], 200);
}

// A 2 x 1 picture, red on the left and blue on the right.
class TwoToneTest : public RenderPixelsTest {
protected:
    // Two RGBA pixels side by side. With a single colour, a flip or a wrong frame could not be
    // told from the right result.
    std::string twoTone() {
        const uint8_t px[8] = {255, 0, 0, 255, 0, 0, 255, 255};
        Image image;
        EXPECT_TRUE(image.initWithRawData(px, 2, 1));
        std::string path = (dir / "two.png").string();
        EXPECT_TRUE(image.saveToFile(path, false));
        return path;
    }
};

TEST_F(TwoToneTest, FramesAndFlipsPickTheRightPixels) {
    struct Case {
        const char* id;
        Rect rect;
        bool flipX;
        // The colours expected at pixel columns 400 and 560, in the left and right half of the
        // stretched sprite.
        Color4B left, right;
    };
    const Case cases[] = {
        {"whole", Rect(0, 0, 2, 1), false, Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255)},
        {"flipped", Rect(0, 0, 2, 1), true, Color4B(0, 0, 255, 255), Color4B(255, 0, 0, 255)},
        {"right frame", Rect(1, 0, 1, 1), false, Color4B(0, 0, 255, 255), Color4B(0, 0, 255, 255)},
        {"left frame", Rect(0, 0, 1, 1), false, Color4B(255, 0, 0, 255), Color4B(255, 0, 0, 255)},
    };
    std::string path = twoTone();
    for (const Case& c : cases) {
        // Without this the sprites of earlier cases would stay in the scene and be drawn along
        // with the new one.
        scene->removeAllChildren();
        Sprite* s = Sprite::create(path);
        s->setTextureRect(c.rect);
        s->setFlippedX(c.flipX);
        s->setContentSize(Size(100, 50));  // stretched: 200 x 100 pixels
        s->setPosition(240, 160);           // pixels x 380..580, y 220..320
        scene->addChild(s);
        render();
        // The two halves meet at column 480. Both probes are 80 pixels from that join, where
        // stretching may blend red and blue, and 20 pixels inside the sprite's outer edges.
        EXPECT_EQ(at(400, 270), c.left) << c.id;
        EXPECT_EQ(at(560, 270), c.right) << c.id;
    }
}

// Draws the same label three times with a change in between; a renderer that kept using the first
// layout would fail the second or the third check. The 400 point wide box spans pixel columns 80
// to 880 and has its bottom at row 440.
TEST_F(RenderPixelsTest, ChangedTextIsRedrawn) {
    Label* l = Label::createWithSystemFont("I", "Arial", 40, Size(400, 0), TextHAlignment::LEFT);
    l->setAnchorPoint(Vec2(0, 0));
    l->setPosition(40, 100);
    scene->addChild(l);
    // Counts the sampled columns that hold at least one bright pixel, 200 at most. The inner loop
    // stops at the first hit, and adding the bool raises n by 0 or 1.
    auto litColumns = [&] {
        int n = 0;
        for (int x = 80; x < 880; x += 4) {
            bool any = false;
            for (int y = 300; y < 440 && !any; y += 2) any = at(x, y).r > 128;
            n += any;
        }
        return n;
    };
    render();
    int narrow = litColumns();
    l->setString("WWWWWW");
    render();
    // Six wide letters must light more than four times the columns of a single "I", so a small
    // difference in glyph width cannot pass for the new text.
    EXPECT_GT(litColumns(), narrow * 4);
    l->setHorizontalAlignment(TextHAlignment::RIGHT);
    render();
    // Pixel (100, 370) is design (50, 135), 10 points inside the box's left edge, where the
    // left-aligned text began.
    EXPECT_LT(at(100, 370).r, 50) << "right aligned text left the left edge";
}

// The right half of the page stays transparent, so 'B' is laid out but leaves the background as it
// was. That shows each glyph takes its own part of the page.
TEST_F(RenderPixelsTest, BitmapFontGlyphsAreDrawnFromTheirPage) {
    std::vector<uint8_t> page(32 * 16 * 4, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {  // glyph 'A': an opaque white square at (0, 0)
            // Rows are 32 pixels of 4 bytes: pixel (2, 1) starts at byte (32 + 2) * 4 = 136.
            uint8_t* p = &page[(size_t(y) * 32 + size_t(x)) * 4];
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    Image image;
    ASSERT_TRUE(image.initWithRawData(page.data(), 32, 16));
    // The font file names its page without a folder, so the picture is saved in the same folder as
    // the .fnt.
    ASSERT_TRUE(image.saveToFile((dir / "page.png").string(), false));
    std::string fnt = writeText("f.fnt",
                                "common lineHeight=16 base=14 scaleW=32 scaleH=16 pages=1\n"
                                "page id=0 file=\"page.png\"\n"
                                "char id=65 x=0 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=20 page=0\n"
                                "char id=66 x=16 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=20 page=0\n");
    Label* l = Label::createWithBMFont(fnt, "AB");
    ASSERT_NE(l, nullptr);
    l->setAnchorPoint(Vec2(0, 0));
    l->setPosition(100, 100);  // 'A' covers design (100..116, 100..116); 'B' is transparent
    l->setColor(Color3B(0, 255, 0));
    scene->addChild(l);
    render();
    // Pixel (216, 424) is design (108, 108), the middle of 'A'. The advance of 20 puts 'B' at
    // design x 120, pixel 240, so column 250 falls inside its transparent square. White times the
    // label colour gives pure green.
    EXPECT_EQ(at(216, 640 - 216), Color4B(0, 255, 0, 255));
    EXPECT_EQ(at(250, 640 - 216), Color4B(0, 0, 0, 255));
}

// The box is 90 points or 180 rows high, cut into three bands of 60 rows. One line of 20 point
// text fits inside a band, so its ink must land in one band and leave the other two empty.
TEST_F(RenderPixelsTest, TextSitsWhereTheVerticalAlignmentSays) {
    struct Case {
        const char* id;
        TextVAlignment v;
        int rowsFromTop;  // the band (of three) that holds the ink
    };
    const Case cases[] = {{"top", TextVAlignment::TOP, 0},
                          {"centre", TextVAlignment::CENTER, 1},
                          {"bottom", TextVAlignment::BOTTOM, 2}};
    for (const Case& c : cases) {
        scene->removeAllChildren();
        Label* l = Label::createWithSystemFont("H", "Arial", 20, Size(60, 90), TextHAlignment::CENTER, c.v);
        l->setAnchorPoint(Vec2(0, 0));
        l->setPosition(100, 100);  // box: pixels x 200..320, y 260..440 (top band 260..320)
        scene->addChild(l);
        render();
        int band[3] = {0, 0, 0};
        for (int y = 260; y < 440; ++y)
            for (int x = 200; x < 320; x += 2)
                if (at(x, y).r > 128) band[(y - 260) / 60]++;
        for (int b = 0; b < 3; ++b) {
            if (b == c.rowsFromTop) EXPECT_GT(band[b], 20) << c.id << " band " << b;
            else EXPECT_EQ(band[b], 0) << c.id << " band " << b;
        }
    }
}
