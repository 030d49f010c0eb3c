/*
 * Checks the director's frame loop: when a scene change takes effect, how the design resolution
 * maps to the window, and what stopping the animation holds back. A scene subclass logs its entry,
 * exit and destruction, so the order of a swap can be compared as one list.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

using namespace engine;

namespace {
// The log belongs to the test and may be gone before the scene is, so each callback checks the
// pointer first. Setting it to null detaches a scene that lives on.
struct TrackedScene : Scene {
    std::vector<std::string>* log = nullptr;
    std::string id;
    static TrackedScene* make(const std::string& id, std::vector<std::string>* log) {
        auto* s = createWithInit<TrackedScene>();
        s->id = id;
        s->log = log;
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        if (log) log->push_back(id + ":enter");
    }
    void onExit() override {
        Scene::onExit();
        if (log) log->push_back(id + ":exit");
    }
    ~TrackedScene() override {
        if (log) log->push_back(id + ":freed");
    }
};
}  // namespace

using DirectorTest = EngineTest;

TEST_F(DirectorTest, ReplaceSceneSwapsAtTheNextFrameAndFreesTheOld) {
    std::vector<std::string> log;
    auto* a = TrackedScene::make("a", &log);
    director->replaceScene(a);
    EXPECT_EQ(director->getRunningScene(), scene);  // not yet
    // replaceScene only queues the new scene; the swap happens inside the next mainLoop call.
    director->mainLoop(0.016f);
    EXPECT_EQ(director->getRunningScene(), a);
    auto* b = TrackedScene::make("b", &log);
    director->replaceScene(b);
    director->mainLoop(0.016f);
    EXPECT_EQ(director->getRunningScene(), b);
    // The old scene exits and is freed before the new one enters, so a must not be used after the
    // second swap.
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:exit", "a:freed", "b:enter"}));
    b->log = nullptr;  // b outlives this test's log
}

TEST_F(DirectorTest, FixedHeightPolicyKeepsTheHeightAndAdaptsTheWidth) {
    struct Case {
        float fw, fh, visibleW;
    };
    // The visible width is 320 * fw / fh. For 1280 by 720 that is 320 * 1280 / 720 = 568.8889, and
    // for 960 by 640 exactly 480.
    const Case cases[] = {{960, 640, 480}, {1280, 720, 568.8889f}, {1920, 1080, 568.8889f}, {2048, 1536, 426.6667f}};
    for (const Case& c : cases) {
        GLView* v = director->getOpenGLView();
        v->setFrameSize(c.fw, c.fh);
        v->setDesignResolutionSize(480, 320, ResolutionPolicy::FIXED_HEIGHT);
        EXPECT_NEAR(director->getVisibleSize().width, c.visibleW, 1e-3);
        EXPECT_FLOAT_EQ(director->getVisibleSize().height, 320);
        // Frame coordinates grow downwards and design coordinates upwards, so the frame's full
        // height maps to y = 0.
        Vec2 p = v->frameToDesign(Vec2(0, c.fh));  // bottom left pixel
        EXPECT_NEAR(p.x, 0, 1e-3);
        EXPECT_NEAR(p.y, 0, 1e-3);
    }
}

TEST_F(DirectorTest, StoppedAnimationRunsNoSchedules) {
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, 0, "t");
    director->stopAnimation();
    // Sixty frames pass while stopped and the counter must not move.
    step(1.0f);
    EXPECT_EQ(ticks, 0);
    director->startAnimation();
    step(0.1f);
    EXPECT_GT(ticks, 0);
}
