/*
 * Drives actions attached to a node in a running scene through hand-stepped frames, then checks
 * node state or callback counts. Frame lengths are picked against the action durations, so a test
 * can say which frame a step ends on or how leftover time is carried over. The later tests cover
 * nodes that leave the scene mid-action or have not entered it yet.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Action.h"

using namespace engine;

using ActionTest = EngineTest;

TEST_F(ActionTest, SequenceOfTenthSecondActionsLandsExactlyOnEachStep) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(Sequence::create(ScaleTo::create(0.1f, 0.8f, 0.8f, 1), FadeTo::create(0.1f, 50),
                                  ScaleTo::create(0.1f, 1, 1), FadeTo::create(0.1f, 255)));
    // One frame of 0.1 s completes the first ScaleTo exactly. Opacity is still 255 because the
    // fade to 50 belongs to the next frame.
    director->mainLoop(0.1f);
    EXPECT_FLOAT_EQ(n->getScaleX(), 0.8f);
    EXPECT_EQ(n->getOpacity(), 255);
    director->mainLoop(0.1f);
    EXPECT_EQ(n->getOpacity(), 50);
    director->mainLoop(0.1f);
    EXPECT_FLOAT_EQ(n->getScaleY(), 1.0f);
    EXPECT_EQ(n->getOpacity(), 50);
    director->mainLoop(0.1f);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, IntermediateProgressIsLinear) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveTo::create(1.0f, Vec2(100, 50)));
    director->mainLoop(0.25f);
    // A quarter of the duration gives a quarter of the way: 100 * 0.25 = 25 and 50 * 0.25 = 12.5.
    EXPECT_NEAR(n->getPositionX(), 25, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 12.5, 1e-3);
    director->mainLoop(1.0f);  // overshoot clamps to the end
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
}

TEST_F(ActionTest, DelayThenCallFiresAtTheRightFrame) {
    Node* n = Node::create();
    scene->addChild(n);
    // A negative value marks "not fired yet", since the director's total time does not go below
    // zero here.
    double firedAt = -1;
    n->runAction(Sequence::create(DelayTime::create(3.0f), CallFunc::create([&] { firedAt = director->getTotalTime(); })));
    step(2.9f);
    EXPECT_LT(firedAt, 0);
    // 2.9 s is 174 frames and 0.2 s another 12, so the 3 s mark falls near frame 180. The
    // tolerance allows one frame of lateness.
    step(0.2f);
    EXPECT_NEAR(firedAt, 3.0, 1.0 / 60 + 1e-6);
}

TEST_F(ActionTest, SpawnRunsTogetherAndRepeatCounts) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(Spawn::create(RotateBy::create(1.0f, 90), FadeOut::create(0.5f)));
    director->mainLoop(0.5f);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_NEAR(n->getRotation(), 45, 1e-3);
    director->mainLoop(0.5f);
    EXPECT_NEAR(n->getRotation(), 90, 1e-3);

    int calls = 0;
    n->runAction(Repeat::create(Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { ++calls; })), 3));
    // Three rounds of 0.2 s are over after about 0.6 s; the remaining frames show that a fourth
    // does not start.
    step(1.0f, 0.1f);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionTest, RepeatForeverKeepsItsRhythm) {
    Node* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }))));
    step(2.0f, 0.1f);
    // 2.0 / 0.25 = 8 only if the time left over in a frame goes into the next round. Restarting at
    // frame boundaries would need three 0.1 s frames per round and give 6 calls.
    EXPECT_EQ(calls, 8);
    n->stopAllActions();
    step(1.0f, 0.1f);
    EXPECT_EQ(calls, 8);
}

TEST_F(ActionTest, RemoveSelfInsideASequenceStopsSafely) {
    Node* n = Node::create();
    scene->addChild(n);
    bool after = false;
    n->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { after = true; })));
    step(0.5f, 0.05f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(after);  // cleanup stopped the rest of the sequence
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsNotRunning) {
    Node* n = Node::create();
    // The node has no parent while the first frames run, so the test holds its own reference until
    // the release at the end.
    n->retain();
    n->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    step(0.5f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);
    scene->addChild(n);
    step(1.0f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
    n->release();
}
