// Drawn stencils, radial and bar progress, and draw-node shapes, checked on the pixels
// (2 pixels a design point; pixel y = 640 - 2 * design y).
#include "RenderFixture.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/render/CairoRenderer.h"

using namespace engine;

// Draws small scenes through the Cairo renderer and reads back single pixels to check clipping,
// progress timers and draw-node shapes. Tests place nodes in design points, call render, then
// probe points just inside and just outside each expected edge. The pixels show the scene as last
// rendered, so each change to a node needs another render before the next probe. Content is red or
// white, so one test on the red channel serves them all. RadialProgressTest builds on the same
// probes and adds a timer at a fixed place.
class ClipProgressTest : public RenderTest {
protected:
    // The colour at a design point.
    Color4B at(float x, float y) { return renderer.pixelAt(int(x * 2), int(640 - y * 2)); }
    // Looks at red alone, so both the red layers and the white sprites count as lit. The margin
    // below 255 allows for slight blending.
    bool lit(float x, float y) { return at(x, y).r > 200; }
    void render() { renderer.renderRunningScene(); }

    ClippingNode* circleClip(Vec2 centre, float radius) {
        DrawNode* stencil = DrawNode::create();
        // The stencil is black while the content is red: it gives the shape, and its colour must
        // not show up in the result.
        stencil->drawSolidCircle(centre, radius, 0, 50, Color4F(0, 0, 0, 1));
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
        scene->addChild(clip);
        return clip;
    }
    CairoRenderer renderer;
};

TEST_F(ClipProgressTest, CircularStencilShowsOnlyTheDisc) {
    circleClip(Vec2(100, 100), 50);
    render();
    EXPECT_TRUE(lit(100, 100));
    // The disc reaches up to y = 150, so 148 is inside and 153 outside. Point (140, 140) is about
    // 56.6 from the centre, beyond the radius of 50.
    EXPECT_TRUE(lit(100, 148));
    EXPECT_TRUE(lit(140, 100));
    EXPECT_FALSE(lit(100, 153)) << "just outside the top";
    EXPECT_FALSE(lit(140, 140)) << "inside the bounding square, outside the disc";
    EXPECT_FALSE(lit(300, 200));
}

TEST_F(ClipProgressTest, InvertedStencilShowsEverythingElse) {
    circleClip(Vec2(100, 100), 50)->setInverted(true);
    render();
    EXPECT_FALSE(lit(100, 100));
    EXPECT_TRUE(lit(140, 140));
    EXPECT_TRUE(lit(300, 200));
}

TEST_F(ClipProgressTest, InvisibleSpriteStencilMasksItsRectangleAtThresholdOne) {
    Sprite* stencil = Sprite::create(writePng("mask.png", 40, 40, Color4B(255, 255, 255, 255)));
    // Zero opacity must not matter here: with the threshold left at its default, the stencil masks
    // by its geometry, not by its alpha.
    stencil->setOpacity(0);
    stencil->setPosition(200, 200);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    scene->addChild(clip);
    render();
    EXPECT_TRUE(lit(200, 200));
    // The 40 by 40 sprite centred on (200, 200) covers 180 to 220 on both axes, so 218 is in and
    // 224 is out.
    EXPECT_TRUE(lit(218, 218));
    EXPECT_FALSE(lit(224, 200));
    clip->setAlphaThreshold(0.05f);  // now the sprite's pixels count, and they are see-through... per texture alpha
    // This stencil keeps full opacity and has zero alpha in the texture itself, so with the lower
    // threshold no pixel passes and nothing of the layer shows.
    Sprite* clear = Sprite::create(writePng("clear.png", 40, 40, Color4B(255, 255, 255, 0)));
    clear->setPosition(200, 200);
    clip->setStencil(clear);
    render();
    EXPECT_FALSE(lit(200, 200));
}

TEST_F(ClipProgressTest, NestedClipsIntersect) {
    ClippingNode* outer = circleClip(Vec2(100, 100), 50);
    DrawNode* bar = DrawNode::create();
    bar->drawSolidRect(Vec2(0, 90), Vec2(480, 110), Color4F(1, 1, 1, 1));
    ClippingNode* inner = ClippingNode::create(bar);
    inner->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    // Drops the red layer that circleClip added. Left in, it would light the whole disc and hide
    // whether the inner clip cuts anything.
    outer->removeAllChildren();
    outer->addChild(inner);
    render();
    EXPECT_TRUE(lit(100, 100));
    EXPECT_FALSE(lit(100, 130)) << "in the disc, outside the bar";
    EXPECT_FALSE(lit(200, 100)) << "in the bar, outside the disc";
}

class RadialProgressTest : public ClipProgressTest {
protected:
    ProgressTimer* timer(float percent, bool reverse = false) {
        // With its centre at (240, 160), the 100 by 100 sprite spans x 190 to 290 and y 110 to
        // 210. The probe points below depend on these edges.
        Sprite* s = Sprite::create(writePng("bar.png", 100, 100, Color4B(255, 255, 255, 255)));
        ProgressTimer* t = ProgressTimer::create(s);
        t->setType(ProgressTimer::Type::RADIAL);
        t->setMidpoint(Vec2(0.5f, 0.5f));
        t->setReverseDirection(reverse);
        t->setPercentage(percent);
        t->setPosition(240, 160);
        scene->addChild(t);
        return t;
    }
};

TEST_F(RadialProgressTest, SweepsClockwiseFromTwelve) {
    struct Case {
        const char* id;
        float percent;
        bool reverse;
        bool upperRight, lowerRight, lowerLeft, upperLeft;
    };
    // The flags follow the clockwise sweep, one quadrant for each 25 percent. Reversed, 50 percent
    // fills the left half instead of the right.
    const Case cases[] = {
        {"0", 0, false, false, false, false, false},
        {"25", 25, false, true, false, false, false},
        {"50", 50, false, true, true, false, false},
        {"50 reversed", 50, true, false, false, true, true},
        {"75", 75, false, true, true, true, false},
        {"100", 100, false, true, true, true, true},
    };
    for (const Case& c : cases) {
        // Clears the timer of the previous row, which would otherwise keep its quadrants lit.
        scene->removeAllChildren();
        ProgressTimer* t = timer(c.percent, c.reverse);
        EXPECT_EQ(t->getContentSize(), Size(100, 100));
        render();
        // The four probes lie 20 points from the centre on both axes, on the quadrant diagonals,
        // well away from the sweep edges at multiples of 25 percent.
        EXPECT_EQ(lit(260, 180), c.upperRight) << c.id;
        EXPECT_EQ(lit(260, 140), c.lowerRight) << c.id;
        EXPECT_EQ(lit(220, 140), c.lowerLeft) << c.id;
        EXPECT_EQ(lit(220, 180), c.upperLeft) << c.id;
        EXPECT_FALSE(lit(295, 160)) << c.id << ": outside the sprite";
    }
}

TEST_F(RadialProgressTest, PercentageIsClampedAndActionsMoveIt) {
    ProgressTimer* t = timer(10);
    t->setPercentage(140);
    EXPECT_EQ(t->getPercentage(), 100);
    t->setPercentage(-3);
    EXPECT_EQ(t->getPercentage(), 0);
    t->runAction(ProgressFromTo::create(1.0f, 100, 0));
    step(0.5f);
    // Halfway through the linear run from 100 to 0. The midpoint is compared with a tolerance,
    // while the end values must be exact.
    EXPECT_NEAR(t->getPercentage(), 50, 1e-3);
    step(0.5f);
    EXPECT_EQ(t->getPercentage(), 0);
    t->runAction(ProgressTo::create(0.4f, 80));
    step(0.4f);
    EXPECT_EQ(t->getPercentage(), 80);
}

TEST_F(RadialProgressTest, BarGrowsFromTheMidpoint) {
    ProgressTimer* t = timer(50);
    t->setType(ProgressTimer::Type::BAR);
    t->setMidpoint(Vec2(0, 0.5f));
    // A rate of 1 in x and 0 in y lets only the width follow the percentage. With the midpoint on
    // the left edge, 50 percent covers x 190 to 240, so 235 is lit and 245 is not.
    t->setBarChangeRate(Vec2(1, 0));
    render();
    EXPECT_TRUE(lit(200, 160));
    EXPECT_TRUE(lit(235, 160));
    EXPECT_FALSE(lit(245, 160));
    EXPECT_TRUE(lit(200, 205)) << "full height";
}

TEST_F(ClipProgressTest, DrawNodeShapesLandWhereDrawn) {
    DrawNode* d = DrawNode::create();
    d->drawSegment(Vec2(10, 10), Vec2(100, 10), 3, Color4F(1, 0, 0, 1));
    d->drawDot(Vec2(200, 200), 10, Color4F(1, 0, 0, 1));
    Vec2 tri[3] = {Vec2(300, 50), Vec2(400, 50), Vec2(350, 120)};
    d->drawPolygon(tri, 3, Color4F(1, 0, 0, 1), 0, Color4F());
    d->drawRect(Vec2(20, 200), Vec2(80, 280), Color4F(1, 0, 0, 1));
    scene->addChild(d);
    render();
    EXPECT_TRUE(lit(50, 10));
    // The segment has radius 3 around y = 10 and so ends at 13. The dot ends at x = 210, between
    // the probes at 207 and 213.
    EXPECT_FALSE(lit(50, 15));
    EXPECT_TRUE(lit(200, 200));
    EXPECT_TRUE(lit(207, 200));
    EXPECT_FALSE(lit(213, 200));
    EXPECT_TRUE(lit(350, 80));
    // Inside the triangle's bounding box but outside its left edge, which is at about x = 343 when
    // y = 110.
    EXPECT_FALSE(lit(310, 110));
    EXPECT_TRUE(lit(20, 240)) << "rectangle outline";
    EXPECT_FALSE(lit(50, 240)) << "rectangle inside stays empty";
    d->clear();
    EXPECT_EQ(d->getShapeCount(), 0u);
    // The old pixels stay until the next render, so clearing alone would not change the probe.
    render();
    EXPECT_FALSE(lit(200, 200));
}
