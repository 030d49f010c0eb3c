/*
 * Checks the node tree through small trees built by hand: child order, lookup, world transforms,
 * opacity, running state, lifetime and refused edits. The fixture supplies a scene and a director;
 * a node runs once it hangs below that scene, and the director's loop frees nodes nobody holds.
 * Expected numbers are worked out from parent to child.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Node.h"

using namespace engine;

using NodeTreeTest = EngineTest;

TEST_F(NodeTreeTest, ChildrenOrderedByZThenArrival) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 2, "a");
    parent->addChild(b, -1, "b");
    parent->addChild(c, 2, "c");
    parent->addChild(d, 0, "d");
    std::vector<std::string> names;
    for (Node* n : parent->getChildren()) names.push_back(n->getName());
    // Sorting by z gives b (-1), d (0), then a and c, which share z 2 and keep the order in which
    // they were added.
    EXPECT_EQ(names, (std::vector<std::string>{"b", "d", "a", "c"}));

    parent->reorderChild(a, 2);  // re-adding at the same z moves it behind later arrivals
    names.clear();
    for (Node* n : parent->getChildren()) names.push_back(n->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"b", "d", "c", "a"}));
}

TEST_F(NodeTreeTest, LookupByTagAndName) {
    Node* parent = Node::create();
    Node* a = Node::create();
    parent->addChild(a, 0, 157);
    Node* b = Node::create();
    parent->addChild(b, 0, "H-0-1");
    EXPECT_EQ(parent->getChildByTag(157), a);
    EXPECT_EQ(parent->getChildByName("H-0-1"), b);
    // A name or tag that matches no child gives a null pointer, so callers have to check the
    // result.
    EXPECT_EQ(parent->getChildByName("H-0-2"), nullptr);
    EXPECT_EQ(parent->getChildByTag(158), nullptr);
    parent->removeChildByTag(157);
    EXPECT_EQ(parent->getChildByTag(157), nullptr);
    scene->addChild(parent);
}

TEST_F(NodeTreeTest, WorldTransformWithAnchorScaleAndRotation) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    scene->addChild(parent);

    Node* child = Node::create();
    child->setContentSize(Size(40, 10));
    child->setAnchorPoint(Vec2(0, 0));
    child->setPosition(10, 5);
    child->setRotation(-90);  // counter-clockwise: the bar now runs upwards
    parent->addChild(child);

    // Turned by 90 degrees about its own origin, the 40 by 10 bar covers x -10 to 0 and y 0 to 40.
    // Moving it by (10, 5) gives x 0 to 10 and y 5 to 45 in the parent. Scale 2 and offset (100,
    // 50) then give x 100 to 120 and y 60 to 140.
    Rect box = child->getWorldBoundingBox();
    EXPECT_NEAR(box.getMinX(), 100 + 2 * (10 - 10), 1e-3);
    EXPECT_NEAR(box.getMinY(), 50 + 2 * 5, 1e-3);
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 80, 1e-3);

    // The far end (40, 0) turns to (0, 40), moves to (10, 45) in the parent and lands at (120,
    // 140). Converting back must undo the whole chain.
    Vec2 tip = child->convertToWorldSpace(Vec2(40, 0));
    EXPECT_NEAR(tip.x, 120, 1e-3);
    EXPECT_NEAR(tip.y, 140, 1e-3);
    Vec2 back = child->convertToNodeSpace(tip);
    EXPECT_NEAR(back.x, 40, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
}

TEST_F(NodeTreeTest, CascadeOpacityReachesChildrenOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    // The two opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, shown as 64.
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

TEST_F(NodeTreeTest, RunningStateFollowsTheScene) {
    Node* n = Node::create();
    EXPECT_FALSE(n->isRunning());
    scene->addChild(n);
    EXPECT_TRUE(n->isRunning());
    // Leaving the parent gives up the parent's hold on the node, so the test keeps its own
    // reference while it asks for the state afterwards.
    n->retain();
    n->removeFromParent();
    EXPECT_FALSE(n->isRunning());
    n->release();
}

TEST_F(NodeTreeTest, UnattachedNodesAreFreedAfterTheFrame) {
    // The destructor writes through a pointer to a local of the test, so the flag can still be
    // read once the node is gone.
    struct Probe : Node {
        bool* freed;
        ~Probe() override { *freed = true; }
    };
    bool freed = false;
    auto* p = new Probe();
    p->freed = &freed;
    p->autorelease();
    director->mainLoop(0.016f);
    EXPECT_TRUE(freed);
}

TEST_F(NodeTreeTest, RefusesBadTreeEdits) {
    Node* a = Node::create();
    scene->addChild(a);
    Node* b = Node::create();
    // The refused call leaves both sides alone: a stays under the scene. Adding a node to itself
    // or adding null likewise changes nothing and must not crash.
    b->addChild(a);  // already has a parent: refused
    EXPECT_EQ(a->getParent(), scene);
    a->addChild(a);
    EXPECT_EQ(a->getChildrenCount(), 0u);
    a->addChild(nullptr);
    EXPECT_EQ(a->getChildrenCount(), 0u);
}
