// Frame animations, batch nodes, particles and screen capture over stepped time.
#include "RenderFixture.h"
#include "engine/Action.h"
#include "engine/Animation.h"
#include "engine/FileUtils.h"
#include "engine/ParticleSystem.h"
#include "engine/ScreenCapture.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"

using namespace engine;

// Plays sprite frame animations, runs particle emitters and takes screenshots on a stepped clock,
// then compares node state with values worked out by hand. Test bodies build nodes, add them to
// the fixture's scene and move time on with step or the director's main loop, so an expectation
// holds for the total time stepped so far. AnimateTest cuts a strip of eight frames that its tests
// identify by texture offset. ParticleTest shares one emitter recipe whose life, rate and duration
// fix the times and counts checked later. Nodes that remove themselves need care: their pointers
// may be dead after the step that ends them.
class AnimateTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writePng("loading1.png", 80, 10, Color4B::WHITE);
        std::string text = "# gridlark sprite sheet 1\ntexture loading1.png\n";
        // Frames sit side by side, 10 pixels apart, in the 80 pixel strip, so frame i starts at x
        // = i * 10. Frame 6, for example, starts at 60.
        for (int i = 0; i < 8; ++i)
            text += "frame loading" + std::to_string(i) + ".png " + std::to_string(i * 10) + " 0 10 10\n";
        // ASSERT in SetUp keeps the test body from running when the sheet does not load, so no
        // test indexes an empty frames vector.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(writeText("loading1.plist", text)));
        for (int i = 0; i < 8; ++i)
            frames.push_back(SpriteFrameCache::getInstance()->getSpriteFrameByName("loading" + std::to_string(i) + ".png"));
    }
    // Inverts the sheet layout from SetUp: a texture rectangle starting at x = 30 gives frame 3.
    // It works for this strip of 10 pixel frames only.
    int shownFrame(Sprite* s) { return int(s->getTextureRect().origin.x / 10); }
    std::vector<SpriteFrame*> frames;
};

TEST_F(AnimateTest, ShowsTheRightFrameAtEachStep) {
    SpriteBatchNode* batch = SpriteBatchNode::create((dir / "loading1.png").string(), 1);
    ASSERT_NE(batch, nullptr);
    Sprite* s = Sprite::createWithSpriteFrameName("loading0.png");
    batch->addChild(s);
    scene->addChild(batch);
    // The batch was made from a file path and the sprite from the sheet, yet both must end up with
    // the very same texture object, because a batch node draws its children with one texture.
    EXPECT_EQ(s->getTexture(), batch->getTexture());
    Animate* animate = Animate::create(Animation::createWithSpriteFrames(frames, 0.1f));
    ASSERT_NE(animate, nullptr);
    EXPECT_NEAR(animate->getDuration(), 0.8f, 1e-6);
    s->runAction(RepeatForever::create(animate));
    struct Case {
        float after;  // seconds since the previous row
        int frame;
    };
    // One loop lasts 8 * 0.1 = 0.8 s. The running totals are 0.1, 0.2, 0.6, 0.7, 0.8 and 1.1 s, so
    // the fifth row has wrapped back to frame 0 and the last is 0.3 s into the second loop, on
    // frame 3.
    const Case cases[] = {{0.1f, 1}, {0.1f, 2}, {0.4f, 6}, {0.1f, 7}, {0.1f, 0}, {0.3f, 3}};
    float total = 0;
    for (const Case& c : cases) {
        step(c.after);
        total += c.after;
        EXPECT_EQ(shownFrame(s), c.frame) << "at " << total << " s";
    }
}

TEST_F(AnimateTest, UnevenDelaysAndRestoringTheOriginalFrame) {
    Animation* a = Animation::create();
    a->addSpriteFrame(frames[3]);
    a->addSpriteFrame(frames[5]);
    // Two frames of 0.2 s make 0.4 s in all. The checks fall at 0.1 s (first frame), 0.3 s (second
    // frame) and 0.5 s, when the action has ended.
    a->setDelayPerUnit(0.2f);
    a->setRestoreOriginalFrame(true);
    // Starts on frame 0, which is not part of the animation, so seeing it again at the end can
    // only come from the restore.
    Sprite* s = Sprite::createWithSpriteFrame(frames[0]);
    scene->addChild(s);
    s->runAction(Animate::create(a));
    step(0.1f);
    EXPECT_EQ(shownFrame(s), 3);
    step(0.2f);
    EXPECT_EQ(shownFrame(s), 5);
    step(0.2f);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shownFrame(s), 0) << "original frame restored";
    // An animation without frames is refused with null, so callers have to check the result of
    // create.
    EXPECT_EQ(Animate::create(Animation::create()), nullptr);
}

class ParticleTest : public RenderTest {
protected:
    // The winner effect's settings.
    ParticleSystem* winnerEffect() {
        ParticleSystem* p = ParticleFireworks::createWithTotalParticles(11);
        p->setGravity(Vec2(0, -280));
        p->setAngle(90);
        p->setAngleVar(32);
        p->setLife(0.75f);
        // Lives run from 0.75 - 0.25 = 0.5 s to 0.75 + 0.25 = 1 s. The tests below rely on that
        // upper end.
        p->setLifeVar(0.25f);
        p->setDuration(5);
        // At 11 particles a second and a mean life of 0.75 s, about 8 are alive at once, which
        // stays under the total of 11.
        p->setEmissionRate(11);
        p->setPosVar(Vec2::ZERO);
        p->setStartColor(Color4F(1, 1, 1, 1));
        p->setStartColorVar(Color4F(0, 0, 0, 0));
        p->setEndColor(Color4F(1, 1, 1, 1));
        p->setEndColorVar(Color4F(0, 0, 0, 0));
        p->setAutoRemoveOnFinish(true);
        p->setTexture(TextureCache::getInstance()->addImage(writePng("icon-coin.png", 16, 16, Color4B::YELLOW)));
        p->setPosition(240, 100);
        return p;
    }
    // Keeps the order of the particle list, so comparing two results also compares the number of
    // particles and their order.
    std::vector<Vec2> positions(const ParticleSystem* p) {
        std::vector<Vec2> out;
        for (const auto& q : p->getParticles()) out.push_back(q.pos);
        return out;
    }
};

TEST_F(ParticleTest, EmitsUnderGravityAndRemovesItselfAfterTheDuration) {
    ParticleSystem* p = winnerEffect();
    p->setTag(143);
    scene->addChild(p, 2);
    step(0.5f);
    // About 0.5 * 11 = 5 particles are out by now, and the shortest life is 0.5 s, so more than 3
    // leaves some slack.
    EXPECT_GT(p->getParticleCount(), 3);
    EXPECT_LE(p->getParticleCount(), 11);
    for (const auto& q : p->getParticles()) {
        EXPECT_LE(q.timeToLive, 1.0f);
        // Start and end colours are equal with zero variance, so the colour must not drift with
        // age.
        EXPECT_EQ(q.color, Color4F(1, 1, 1, 1));
    }
    float highest = 0;
    // Runs single frames instead of one step, so the highest point is sampled along the flight and
    // not just at its end.
    for (int i = 0; i < 10; ++i) {
        director->mainLoop(0.1f);
        for (const auto& q : p->getParticles()) highest = std::max(highest, q.pos.y);
    }
    EXPECT_GT(highest, 20) << "thrown upwards";
    step(3.4f);  // 4.9 s in: still emitting
    // Finding the node by its tag first proves that it is still in the scene before p is
    // dereferenced.
    ASSERT_EQ(scene->getChildByTag(143), p);
    EXPECT_TRUE(p->isActive());
    step(0.2f);  // duration over
    ASSERT_EQ(scene->getChildByTag(143), p);
    EXPECT_FALSE(p->isActive());
    // The total is now 0.5 + 1.0 + 3.4 + 0.2 + 1.1 = 6.2 s. Emission ended at 5 s and the last
    // particle dies by 6 s, so the emitter must be gone, and p is not dereferenced after this.
    step(1.1f);  // the longest life is 1 s
    EXPECT_EQ(scene->getChildByTag(143), nullptr) << "removed automatically";
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    ParticleSystem* a = winnerEffect();
    ParticleSystem* b = winnerEffect();
    a->setSeed(7);
    b->setSeed(7);
    scene->addChild(a);
    scene->addChild(b);
    step(0.7f);
    EXPECT_EQ(positions(a), positions(b));
    ParticleSystem* c = winnerEffect();
    c->setSeed(8);
    scene->addChild(c);
    // Updates c by hand to 0.7 s. Stepping the scene would move a and b on as well, and the
    // comparison would no longer be at equal age.
    for (int i = 0; i < 7; ++i) c->update(0.1f);
    EXPECT_NE(positions(a), positions(c));
}

TEST_F(ParticleTest, InfiniteDurationKeepsEmittingAndStopSystemEnds) {
    ParticleSystem* p = ParticleFireworks::createWithTotalParticles(50);
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p);
    step(10);
    EXPECT_TRUE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 20);
    // Auto removal drops the scene's reference, so the test holds its own to be able to read p
    // afterwards. The release at the end balances it.
    p->retain();
    p->stopSystem();
    step(5);
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(p->getParent(), nullptr);
    p->release();
}

TEST_F(RenderTest, ScreenCaptureWritesOnTheNextFrame) {
    FileUtils::getInstance()->setWritablePath(dir.string());
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    bool called = false, ok = false;
    std::string file;
    // The callback captures locals by reference, so it has to run before the test returns; the
    // main loop call below sees to that.
    utils::captureScreen([&](bool success, const std::string& path) { called = true, ok = success, file = path; },
                         "Screenshot.png");
    EXPECT_FALSE(called) << "not before the next frame";
    director->mainLoop(1.0f / 60);
    ASSERT_TRUE(called);
    EXPECT_TRUE(ok);
    EXPECT_EQ(file, (dir / "Screenshot.png").string());
    Image shot;
    ASSERT_TRUE(shot.initWithImageFile(file));
    EXPECT_EQ(shot.getWidth(), 960);
    // Index 2 is the blue byte of the first pixel, which the blue layer fills.
    EXPECT_EQ(shot.getRGBA()[2], 255);
    // A JPEG copy as RGB, the way a share does it.
    ASSERT_TRUE(shot.saveToFile((dir / "snapshot.jpg").string(), true));

    // ok is still true from the first capture, so finding it false shows that the callback ran and
    // reported the failure.
    utils::captureScreen([&](bool success, const std::string&) { ok = success; }, (dir / "nofolder" / "x.png").string());
    director->mainLoop(1.0f / 60);
    EXPECT_FALSE(ok);
    FileUtils::destroyInstance();
}
