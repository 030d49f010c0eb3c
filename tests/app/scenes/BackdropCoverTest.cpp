// Backdrop pictures (the splash, the login and profile backgrounds) keep their shape on every
// screen from 4:3 to 20:9: one even scale that covers the visible area, centred.
#include <gtest/gtest.h>

#include <cmath>

#include "MenuFixture.h"
#include "app/scenes/SplashScene.h"
#include "engine/Sprite.h"

namespace {

// Adds nothing to the menu fixture; it only gives these tests their own suite name.
class BackdropCoverTest : public MenuTest {};

TEST_F(BackdropCoverTest, APictureCoversTheScreenEvenlyAtEveryShape) {
    struct Case {
        const char* id;
        float frameW, frameH;
    };
    const Case cases[] = {{"4:3 tablet", 2048, 1536}, {"3:2", 960, 640}, {"16:9", 1280, 720},
                          {"19.5:9", 2340, 1080}, {"20:9", 2400, 1080}};
    for (const Case& c : cases) {
        // The frame is set first because the visible area read below depends on it.
        setFrame(c.frameW, c.frameH);
        auto* director = engine::Director::getInstance();
        const engine::Rect screen(director->getVisibleOrigin(), director->getVisibleSize());
        engine::Sprite* picture = engine::Sprite::create("splashScreen.png");
        ASSERT_NE(picture, nullptr);
        // The picture has no parent, so the test holds its own reference until the release at the
        // end of the round.
        picture->retain();
        coverVisibleArea(picture);
        EXPECT_FLOAT_EQ(picture->getScaleX(), picture->getScaleY()) << c.id << ": the picture keeps its shape";
        const engine::Rect box = picture->getBoundingBox();
        EXPECT_LE(box.getMinX(), screen.getMinX() + 0.01f) << c.id;
        EXPECT_LE(box.getMinY(), screen.getMinY() + 0.01f) << c.id;
        EXPECT_GE(box.getMaxX(), screen.getMaxX() - 0.01f) << c.id;
        EXPECT_GE(box.getMaxY(), screen.getMaxY() - 0.01f) << c.id;
        // Covering alone would also pass for a hugely oversized picture, so one side must match
        // exactly. A 1000 by 500 picture on a 960 by 640 area needs the larger of 0.96 and 1.28:
        // it becomes 1280 by 640, fits in height and, being centred, overhangs by 160 on each
        // side.
        const bool fitsOneSide = std::abs(box.size.width - screen.size.width) < 0.01f ||
                                 std::abs(box.size.height - screen.size.height) < 0.01f;
        EXPECT_TRUE(fitsOneSide) << c.id << ": no larger than it must be";
        EXPECT_NEAR(box.getMidX(), screen.getMidX(), 0.01f) << c.id;
        EXPECT_NEAR(box.getMidY(), screen.getMidY(), 0.01f) << c.id;
        picture->release();
    }
}

}  // namespace
