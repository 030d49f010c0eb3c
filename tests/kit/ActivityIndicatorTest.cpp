#include <gtest/gtest.h>

#include <fstream>

#include "KitFixture.h"
#include "kit/ActivityIndicator.h"
#include "engine/Animation.h"
#include "engine/Sprite.h"

namespace {

class ActivityIndicatorTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        writePicture("loading1.png", 80, 10);
        std::ofstream sheet(assets + "loading1.plist");
        sheet << "# gridlark sprite sheet 1\ntexture loading1.png\n";
        for (int i = 0; i < 8; ++i) sheet << "frame loading" << i << ".png " << i * 10 << " 0 10 10\n";
        sheet.close();
        indicator = ActivityIndicator::create();
        ASSERT_NE(indicator, nullptr);
        scene->addChild(indicator);
    }
    engine::Sprite* sprite() const { return indicator->getIndicatorSprite(); }
    size_t runningActions() const { return sprite()->getNumberOfRunningActions(); }
    ActivityIndicator* indicator = nullptr;
};

TEST_F(ActivityIndicatorTest, StartsStoppedAndHiddenAtTheWindowCentre) {
    EXPECT_FALSE(indicator->isAnimating());
    EXPECT_TRUE(indicator->getHidesWhenStopped());
    EXPECT_FALSE(sprite()->isVisible());
    EXPECT_EQ(sprite()->getParent(), indicator);
    EXPECT_EQ(sprite()->getPosition(), engine::Vec2(240, 160));
}

TEST_F(ActivityIndicatorTest, PlacingMovesTheSpriteNotTheBatchNode) {
    indicator->setPosition(100, 50);
    EXPECT_EQ(sprite()->getPosition(), engine::Vec2(100, 50));
    EXPECT_EQ(indicator->getPosition(), engine::Vec2(0, 0));
}

TEST_F(ActivityIndicatorTest, StartTwiceRunsOneAnimationThroughTheEightFrames) {
    indicator->startAnimating();
    indicator->startAnimating();
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_TRUE(sprite()->isVisible());
    EXPECT_EQ(runningActions(), 1u);

    // 0.1 s per frame: after 0.35 s the fourth frame shows; it keeps cycling after 0.8 s.
    const engine::Rect first = sprite()->getTextureRect();
    for (int i = 0; i < 35; ++i) engine::Director::getInstance()->mainLoop(0.01f);
    EXPECT_EQ(sprite()->getTextureRect().origin.x, 30);
    for (int i = 0; i < 60; ++i) engine::Director::getInstance()->mainLoop(0.01f);
    EXPECT_EQ(sprite()->getTextureRect().origin.x, 10);
    EXPECT_EQ(runningActions(), 1u);
    EXPECT_EQ(first.origin.x, 0);
}

TEST_F(ActivityIndicatorTest, StopHidesAndStoppingAgainChangesNothing) {
    indicator->startAnimating();
    indicator->stopAnimating();
    EXPECT_FALSE(indicator->isAnimating());
    EXPECT_FALSE(sprite()->isVisible());
    EXPECT_EQ(runningActions(), 0u);

    sprite()->setVisible(true);  // a stopped indicator is left alone by a second stop
    indicator->stopAnimating();
    EXPECT_TRUE(sprite()->isVisible());
}

TEST_F(ActivityIndicatorTest, WithoutHidingAStoppedIndicatorStaysVisible) {
    indicator->setHidesWhenStopped(false);
    indicator->startAnimating();
    indicator->stopAnimating();
    EXPECT_TRUE(sprite()->isVisible());
    EXPECT_EQ(runningActions(), 0u);
}

TEST_F(ActivityIndicatorTest, AMissingSheetStillGivesAWorkingIndicator) {
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    std::filesystem::remove(assets + "loading1.png");
    std::filesystem::remove(assets + "loading1.plist");
    ActivityIndicator* bare = ActivityIndicator::create();
    ASSERT_NE(bare, nullptr);
    scene->addChild(bare);
    bare->startAnimating();
    frames(3);
    EXPECT_TRUE(bare->isAnimating());
    bare->stopAnimating();
    EXPECT_FALSE(bare->getIndicatorSprite()->isVisible());
}

}  // namespace
