// Sprites, textures, the texture cache and sprite-frame sheets.
#include "RenderFixture.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

using namespace engine;

class SpriteTest : public RenderTest {};

// Pixels divided by the scale: 64 / 2 = 32, and 1024 / 480 is about 2.133, which turns 64 x 32
// into 30 x 15. That factor is not exact in a float, hence the tolerance.
TEST_F(SpriteTest, ContentSizeIsTexturePixelsOverContentScale) {
    std::string path = writePng("box.png", 64, 32, Color4B::RED);
    struct Case {
        float scale;
        Size want;
    };
    for (const Case& c : {Case{1, Size(64, 32)}, Case{2, Size(32, 16)}, Case{1024.f / 480, Size(30, 15)}}) {
        // Set before the sprite is created. The same file is used in each pass, so the size has to
        // follow the current factor even if the texture was loaded under another one.
        director->setContentScaleFactor(c.scale);
        Sprite* s = Sprite::create(path);
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(s->getContentSize().width, c.want.width, 1e-3) << c.scale;
        EXPECT_NEAR(s->getContentSize().height, c.want.height, 1e-3) << c.scale;
        EXPECT_EQ(s->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    }
}

TEST_F(SpriteTest, MissingFileGivesNullAndALogLine) {
    // Creation fails with null rather than with an empty sprite, so callers have to test the
    // result. The log line must carry the file name.
    EXPECT_EQ(Sprite::create((dir / "nope.png").string()), nullptr);
    EXPECT_TRUE(logged("nope.png"));
}

// Only the content size follows the picture. It is reported before scaling, so it reads 40 x 10
// although the sprite is scaled by 2 and 3.
TEST_F(SpriteTest, TextureSwapKeepsPlacementAndFollowsTheNewSize) {
    Sprite* s = Sprite::create(writePng("a.png", 20, 20, Color4B::RED));
    ASSERT_NE(s, nullptr);
    s->setPosition(100, 50);
    s->setScale(2, 3);
    s->setAnchorPoint(Vec2(0, 1));
    s->setTexture(writePng("b.png", 40, 10, Color4B::BLUE));
    EXPECT_EQ(s->getPosition(), Vec2(100, 50));
    EXPECT_EQ(s->getScaleX(), 2);
    EXPECT_EQ(s->getScaleY(), 3);
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(s->getContentSize(), Size(40, 10));
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 40);
    s->setTexture((dir / "missing.png").string());  // refused: the sprite keeps its picture
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 40);
}

// A texture is found by a string, either a file path or a key chosen by the caller. Equal pointers
// show that a second request hands back the texture already held instead of making another.
TEST_F(SpriteTest, TextureCacheSharesByFileAndByKey) {
    std::string path = writePng("shared.png", 8, 8, Color4B::GREEN);
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* a = cache->addImage(path);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache->addImage(path), a);
    EXPECT_EQ(cache->getTextureForKey(path), a);

    Image img;
    ASSERT_TRUE(img.initWithImageFile(path));
    // The address serves only as a lookup key; the pixels come from img.
    Texture2D* byUrl = cache->addImage(&img, "https://example.invalid/p.png");
    ASSERT_NE(byUrl, nullptr);
    EXPECT_EQ(cache->getTextureForKey("https://example.invalid/p.png"), byUrl);
    EXPECT_EQ(cache->addImage(&img, "https://example.invalid/p.png"), byUrl) << "an existing key is kept";
    cache->removeTextureForKey("https://example.invalid/p.png");
    EXPECT_EQ(cache->getTextureForKey("https://example.invalid/p.png"), nullptr);

    // The sprite keeps the texture in use and retain() keeps the sprite alive, so the clean-up has
    // a reason to leave this entry alone. The release() at the end pairs with the retain().
    Sprite* holder = Sprite::createWithTexture(a);
    holder->retain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey(path), a) << "a texture in use stays";
    holder->release();
}

class SpriteSheetTest : public RenderTest {
protected:
    std::string sheet(const std::string& body) {
        writePng("atlas.png", 64, 32, Color4B::WHITE);
        return writeText("atlas.plist", "# gridlark sprite sheet 1\ntexture atlas.png\n" + body);
    }
};

// A frame entry is name, x, y, width and height in texture pixels. The sheet must be loaded before
// a sprite can ask for a frame by name, and changing the frame changes both the texture rect and
// the content size, here from 32 x 32 to 32 x 16.
TEST_F(SpriteSheetTest, LoadsFramesAndSpritesUseThem) {
    std::string path = sheet("frame loading0.png 0 0 32 32\nframe loading1.png 32 0 32 16\n");
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile(path));
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded(path));
    SpriteFrame* f = frames->getSpriteFrameByName("loading1.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getRectInPixels(), Rect(32, 0, 32, 16));
    Sprite* s = Sprite::createWithSpriteFrameName("loading0.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(32, 32));
    s->setSpriteFrame("loading1.png");
    EXPECT_EQ(s->getTextureRect(), Rect(32, 0, 32, 16));
    EXPECT_EQ(s->getContentSize(), Size(32, 16));
}

TEST_F(SpriteSheetTest, BadSheetsAreRefusedWholeWithALogLine) {
    struct Case {
        const char* id;
        std::string text;
        std::string logPart;
    };
    writePng("atlas.png", 64, 32, Color4B::WHITE);
    const std::string head = "# gridlark sprite sheet 1\ntexture atlas.png\n";
    const Case cases[] = {
        {"wrong header", "<plist>\n", "line 1"},
        {"missing number", head + "frame a.png 0 0 32\n", "line 3"},
        {"negative", head + "frame a.png 0 0 32 32\nframe b.png -1 0 4 4\n", "line 4"},
        {"zero size", head + "frame a.png 0 0 0 4\n", "line 3"},
        {"trailing junk", head + "frame a.png 0 0 4 4 9\n", "line 3"},
        {"unknown entry", head + "rotate a.png\n", "line 3"},
        {"outside texture", head + "frame a.png 40 0 32 32\n", "outside"},
        {"no texture", "# gridlark sprite sheet 1\nframe a.png 0 0 4 4\n", "no texture"},
        {"missing texture", "# gridlark sprite sheet 1\ntexture gone.png\nframe a.png 0 0 4 4\n", "gone.png"},
    };
    for (const Case& c : cases) {
        logLines.clear();
        std::string path = writeText("bad.plist", c.text);
        EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path)) << c.id;
        EXPECT_TRUE(logged(c.logPart)) << c.id << ": " << (logLines.empty() ? "" : logLines.back());
        EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("a.png"), nullptr) << c.id;
    }
}

TEST_F(SpriteTest, CorruptImageFileIsRefusedWithItsReason) {
    // The file begins with the true eight-byte PNG signature, so it is recognised as a PNG and has
    // to fail later, in decoding.
    std::string path = writeText("broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not really");
    EXPECT_EQ(TextureCache::getInstance()->addImage(path), nullptr);
    EXPECT_TRUE(logged("broken.png"));
    EXPECT_EQ(Sprite::create(path), nullptr);
    // Two failed loads must leave no entry behind. The count can be compared with 0 because
    // TearDown destroys the cache after each test.
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
}
