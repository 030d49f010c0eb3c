/*
 * Checks when timers fire as the director's loop advances by given frame times. Node timers are
 * driven either by step, which splits a span into 60 Hz frames, or by single mainLoop calls of a
 * chosen length. They count only while their node is on the scene, and removal with cleanup drops
 * them. The last test covers the queue that carries work from other threads to the loop.
 */
#include <gtest/gtest.h>

#include <thread>

#include "EngineFixture.h"
#include "engine/Scheduler.h"

using namespace engine;

namespace {
// Counts the callbacks by kind: ticks for timers, updates for the per-frame call. dts keeps the
// time handed to each tick.
struct Ticker : Node {
    int ticks = 0;
    int updates = 0;
    std::vector<float> dts;
    void tick(float dt) {
        ++ticks;
        dts.push_back(dt);
    }
    void once(float) { ++ticks; }
    void update(float) override { ++updates; }
    static Ticker* create() { return createWithInit<Ticker>(); }
};
}  // namespace

using SchedulerTest = EngineTest;

TEST_F(SchedulerTest, IntervalFiresOncePerIntervalOverSixtyHertzFrames) {
    Ticker* t = Ticker::create();
    scene->addChild(t);
    t->schedule(&Ticker::tick, 0.1f);
    step(1.0f);  // 60 frames
    // At a sixtieth of a second per frame, an interval of 0.1 spans six frames, so 60 frames give
    // 10 ticks.
    EXPECT_EQ(t->ticks, 10);
}

TEST_F(SchedulerTest, ShortIntervalsCatchUpWithinALongFrame) {
    Ticker* t = Ticker::create();
    scene->addChild(t);
    t->schedule(&Ticker::tick, 0.05f);
    // One frame of 0.2 holds four intervals of 0.05. Each of the four calls is given the interval
    // as its dt, not the frame's length.
    director->mainLoop(0.2f);
    EXPECT_EQ(t->ticks, 4);
    for (float dt : t->dts) EXPECT_FLOAT_EQ(dt, 0.05f);
}

TEST_F(SchedulerTest, ExactStepBoundaries) {
    Ticker* t = Ticker::create();
    scene->addChild(t);
    t->schedule(&Ticker::tick, 0.1f);
    // Frame and interval are the same length here, so rounding in the summed time must neither
    // lose a tick nor add one over 101 frames.
    for (int i = 0; i < 101; ++i) director->mainLoop(0.1f);
    EXPECT_EQ(t->ticks, 101);
}

TEST_F(SchedulerTest, ScheduleOnceAndUnschedule) {
    Ticker* t = Ticker::create();
    scene->addChild(t);
    t->scheduleOnce(&Ticker::once, 0.5f);
    EXPECT_TRUE(t->isScheduled(&Ticker::once));
    step(0.4f);
    EXPECT_EQ(t->ticks, 0);
    // The total is now 0.6, past the delay of 0.5. The timer fires once and removes itself, so the
    // further second adds nothing.
    step(0.2f);
    EXPECT_EQ(t->ticks, 1);
    EXPECT_FALSE(t->isScheduled(&Ticker::once));
    step(1.0f);
    EXPECT_EQ(t->ticks, 1);

    t->schedule(&Ticker::tick, 0.1f);
    step(0.3f);
    t->unschedule(&Ticker::tick);
    int before = t->ticks;
    step(1.0f);
    EXPECT_EQ(t->ticks, before);
}

TEST_F(SchedulerTest, CallbackMayUnscheduleItselfAndOthers) {
    Ticker* t = Ticker::create();
    scene->addChild(t);
    int a = 0, b = 0;
    // Callback a runs first and removes b before b has had its turn in the same frame, then
    // removes itself. The later frames of the step therefore leave a at 1 and b at 0.
    t->schedule([&](float) { ++a; t->unschedule("b"); t->unschedule("a"); }, 0, "a");
    t->schedule([&](float) { ++b; }, 0, "b");
    step(0.1f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST_F(SchedulerTest, PausedWhileTheNodeIsOffTheScene) {
    Ticker* t = Ticker::create();
    t->retain();
    t->schedule(&Ticker::tick, 0.1f);
    t->scheduleUpdate();
    step(0.5f);
    EXPECT_EQ(t->ticks, 0);
    EXPECT_EQ(t->updates, 0);
    scene->addChild(t);
    step(0.5f);
    EXPECT_EQ(t->ticks, 5);
    // Half a second is 30 frames, hence 30 updates and 5 ticks. The time spent off the scene is
    // not made up.
    EXPECT_EQ(t->updates, 30);
    // Without cleanup the timers stay registered but stop counting, and the reference taken above
    // keeps the node alive.
    t->removeFromParentAndCleanup(false);
    step(0.5f);
    EXPECT_EQ(t->ticks, 5);
    t->release();
}

TEST_F(SchedulerTest, CleanupStopsEverything) {
    Ticker* t = Ticker::create();
    scene->addChild(t);
    t->schedule(&Ticker::tick, 0.1f);
    t->removeFromParent();  // freed at the end of this frame; its timers must not fire
    step(0.5f);
    EXPECT_EQ(director->getScheduler()->timerCount(), 0u);
}

TEST_F(SchedulerTest, MainThreadQueueRunsOnTheLoopThread) {
    std::thread::id ran;
    std::thread worker([&] {
        director->getScheduler()->performFunctionInMainThread([&] { ran = std::this_thread::get_id(); });
    });
    worker.join();
    // A default thread id means that the function has not run: queuing it from the worker must not
    // execute it there. The join also makes reading ran free of a race.
    EXPECT_EQ(ran, std::thread::id());
    director->mainLoop(0.016f);
    EXPECT_EQ(ran, std::this_thread::get_id());
}
