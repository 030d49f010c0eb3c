/*
 * Sends touches, keys and custom events straight to the dispatcher and checks which listeners hear
 * them. For touches, square nodes log what reaches them, and the order follows the scene graph: z
 * order, then order of arrival, with children in front of their parent unless their z is negative.
 * A listener that claims and swallows a touch hides it from those behind.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/EventDispatcher.h"

using namespace engine;

namespace {
// A square that claims touches inside its world box.
struct Pad : Node {
    std::string id;
    std::vector<std::string>* log = nullptr;
    // Kept so a test can replace a handler after the pad has been made.
    EventListenerTouchOneByOne* listener = nullptr;
    static Pad* make(const std::string& id, std::vector<std::string>* log, bool swallow) {
        auto* p = createWithInit<Pad>();
        p->id = id;
        p->log = log;
        p->setContentSize(Size(100, 100));
        p->listener = EventListenerTouchOneByOne::create();
        p->listener->setSwallowTouches(swallow);
        // Returning false leaves the touch unclaimed, so the dispatcher offers it to the next
        // listener and this pad gets no ended event for it.
        p->listener->onTouchBegan = [p](Touch* t, Event*) {
            if (!p->getWorldBoundingBox().containsPoint(t->getLocation())) return false;
            p->log->push_back(p->id + ":began");
            return true;
        };
        p->listener->onTouchEnded = [p](Touch*, Event*) { p->log->push_back(p->id + ":ended"); };
        // Tying the listener to the node makes its priority follow the node's place in the scene.
        p->getEventDispatcher()->addEventListenerWithSceneGraphPriority(p->listener, p);
        return p;
    }
};
}  // namespace

using EventDispatcherTest = EngineTest;

// Both events use touch id 1, which lets the dispatcher match the end to the listener that claimed
// the beginning.
void tap(Vec2 p) {
    auto* d = Director::getInstance()->getEventDispatcher();
    d->dispatchTouch(EventTouch::EventCode::BEGAN, 1, p);
    d->dispatchTouch(EventTouch::EventCode::ENDED, 1, p);
}

TEST_F(EventDispatcherTest, FrontMostByZOrderThenArrivalGetsTheTouch) {
    struct Case {
        const char* id;
        int zBack, zFront;
        std::vector<std::string> expected;
    };
    // The back pad is added first in each case. With z 5 against 1 it wins; with 1 against 1 the
    // pad added later wins.
    const Case cases[] = {
        {"higher z wins", 5, 1, {"back:began", "back:ended"}},
        {"same z, later arrival wins", 1, 1, {"front:began", "front:ended"}},
        {"lower z loses", 0, 3, {"front:began", "front:ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<std::string> log;
        Pad* back = Pad::make("back", &log, true);
        Pad* front = Pad::make("front", &log, true);
        scene->addChild(back, c.zBack);
        scene->addChild(front, c.zFront);
        // Both pads cover the same square, so the order alone decides who gets the touch.
        tap(Vec2(50, 50));
        EXPECT_EQ(log, c.expected);
        // The log ends with this iteration and the pads point to it, so they have to leave the
        // scene before the next tap.
        scene->removeAllChildren();
    }
}

TEST_F(EventDispatcherTest, NonSwallowingListenerLetsTheTouchThrough) {
    std::vector<std::string> log;
    Pad* back = Pad::make("back", &log, true);
    Pad* front = Pad::make("front", &log, false);
    scene->addChild(back, 0);
    scene->addChild(front, 1);
    tap(Vec2(50, 50));
    // Both pads claim the touch, and the ended events go out in the same front-to-back order as
    // the began events.
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "back:began", "front:ended", "back:ended"}));
}

TEST_F(EventDispatcherTest, ChildrenAreInFrontOfTheirParent) {
    std::vector<std::string> log;
    Pad* parent = Pad::make("parent", &log, true);
    Pad* child = Pad::make("child", &log, true);
    parent->addChild(child);
    Pad* childBehind = Pad::make("behind", &log, true);
    // A negative z places this child behind its parent, so it is not the first to be asked in
    // either tap.
    parent->addChild(childBehind, -1);
    scene->addChild(parent);
    tap(Vec2(10, 10));
    EXPECT_EQ(log[0], "child:began");
    log.clear();
    // Moves the child's box away from (10, 10). The parent is next in line, ahead of the child
    // with z -1.
    child->setPosition(300, 300);
    tap(Vec2(10, 10));
    EXPECT_EQ(log[0], "parent:began");
}

TEST_F(EventDispatcherTest, ListenersOfNodesOffTheSceneHearNothing) {
    std::vector<std::string> log;
    Pad* p = Pad::make("p", &log, true);
    // Keeps the pad alive while it has no parent.
    p->retain();
    tap(Vec2(50, 50));
    EXPECT_TRUE(log.empty());
    scene->addChild(p);
    tap(Vec2(50, 50));
    // One began and one ended from the second tap; the first tap left nothing behind.
    EXPECT_EQ(log.size(), 2u);
    p->release();
}

TEST_F(EventDispatcherTest, HandlerMayRemoveItsOwnNode) {
    std::vector<std::string> log;
    Pad* p = Pad::make("p", &log, true);
    // Removes the node in the middle of dispatching its own touch, and still claims that touch.
    // The dispatcher must cope with the listener's node leaving the scene before the ended event
    // arrives.
    p->listener->onTouchBegan = [p](Touch*, Event*) {
        p->removeFromParent();
        return true;
    };
    scene->addChild(p);
    tap(Vec2(50, 50));
    director->mainLoop(0.016f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(EventDispatcherTest, BackKeyIsCodeSixAndReachesKeyboardListeners) {
    // Pins the numeric value, so reordering the enum shows up here.
    EXPECT_EQ(static_cast<int>(EventKeyboard::KeyCode::KEY_BACK), 6);
    int released = 0;
    auto* l = EventListenerKeyboard::create();
    l->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) {
        if (code == EventKeyboard::KeyCode::KEY_BACK) ++released;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    // The false argument means the key was released, which selects onKeyReleased.
    director->getEventDispatcher()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, false);
    EXPECT_EQ(released, 1);
}

TEST_F(EventDispatcherTest, CustomEventsByName) {
    int hits = 0;
    director->getEventDispatcher()->addCustomEventListener("gameover", [&](EventCustom* e) {
        // The user data is an untyped pointer, so sender and listener must agree on int. It points
        // to a local variable, which works because the listener runs during the dispatch call.
        hits += *static_cast<int*>(e->getUserData());
    });
    int two = 2;
    director->getEventDispatcher()->dispatchCustomEvent("gameover", &two);
    director->getEventDispatcher()->dispatchCustomEvent("other", &two);
    // The event named "other" has no listener; had it reached this one, the sum would be 4.
    EXPECT_EQ(hits, 2);
}
