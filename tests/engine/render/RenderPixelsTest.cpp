// What lands on which pixel: 960 x 640 frame over a 480 x 320 design (2 pixels a point).
#include "RenderFixture.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/render/CairoRenderer.h"

using namespace engine;

class RenderPixelsTest : public RenderTest {
protected:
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
    EXPECT_EQ(at(21, 640 - 41), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(218, 640 - 138), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(18, 640 - 60), Color4B(0, 0, 0, 255)) << "left of the layer";
    EXPECT_EQ(at(100, 640 - 142), Color4B(0, 0, 0, 255)) << "above the layer";
    EXPECT_EQ(at(600, 240), Color4B(0, 0, 255, 255));
    EXPECT_EQ(at(582, 222), Color4B(0, 0, 255, 255));
    EXPECT_EQ(at(577, 240), Color4B(0, 0, 0, 255));
    EXPECT_EQ(at(600, 262), Color4B(0, 0, 0, 255));
}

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
    for (int y = 0; y < 640; y += 2)
        for (int x = 0; x < 960; x += 2) {
            if (at(x, y).g < 128) continue;
            Vec2 d(x / 2.f, (640 - y) / 2.f);
            (box.containsPoint(d) ? inside : outside)++;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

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
