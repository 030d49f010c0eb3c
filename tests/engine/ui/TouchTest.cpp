/*
 * Checks which widget gets a touch, which phases it sees and what changes that answer. Tests place
 * buttons in the scene, send touches in scene coordinates and compare what the handlers recorded.
 * The widget in front is asked first; it must be visible, enabled and touchable, along with the
 * parents that matter, and be hit where it is drawn after rotation, scaling and clipping. The
 * widget that takes the began also gets the rest of that touch, and swallowing decides whether
 * those behind see it too.
 */
#include "UiFixture.h"

using namespace engine;
using namespace engine::ui;
using TouchType = Widget::TouchEventType;

namespace {
// Records what each widget's handler saw, as "name:event".
struct Recorder {
    std::vector<std::string> events;
    // The name is copied into the handler but the recorder is held by pointer, so it must live as
    // long as touches can reach the widget. The words are indexed by the event's value and must
    // keep the order of the enum.
    void watch(Widget* w, const std::string& name) {
        w->addTouchEventListener([this, name](Ref*, TouchType t) {
            static const char* names[] = {"began", "moved", "ended", "cancelled"};
            events.push_back(name + ":" + names[static_cast<int>(t)]);
        });
    }
};

Button* square(const std::string& name, Vec2 centre, float side = 100) {
    Button* b = Button::create();
    b->setContentSize(Size(side, side));
    b->setPosition(centre);
    b->setName(name);
    return b;
}

// A scene-like owner with a member handler, as screens bind theirs.
struct Screen {
    // Keeps the sender's address to compare who sent the event. The button calls back into this
    // object, so the object must outlive the touches.
    std::vector<std::pair<Ref*, TouchType>> seen;
    void buttonClicked(Ref* sender, TouchType type) { seen.emplace_back(sender, type); }
};
}  // namespace

using TouchTest = UiTest;

TEST_F(TouchTest, FrontMostTakesTheTouchAndSwallowingDecidesWhoElseSeesIt) {
    struct Case {
        const char* id;
        int zA, zB;
        bool swallowFront;
        // The order matters: when the touch is let through, each phase goes to the front button
        // and then to the one behind before the next phase starts.
        std::vector<std::string> expected;
    };
    // A is added first, B second; both cover the touch point.
    const Case cases[] = {
        {"higher z in front", 3, 1, true, {"A:began", "A:ended"}},
        {"same z: the later one in front", 1, 1, true, {"B:began", "B:ended"}},
        {"non-swallowing front lets it through", 1, 2, false, {"B:began", "A:began", "B:ended", "A:ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Recorder rec;
        // A covers 50..150 and B covers 70..170, so the touch at (110, 110) lies in both and only
        // z and order of adding decide.
        Button* a = square("A", Vec2(100, 100));
        Button* b = square("B", Vec2(120, 120));
        rec.watch(a, "A");
        rec.watch(b, "B");
        scene->addChild(a, c.zA);
        scene->addChild(b, c.zB);
        (c.zA > c.zB ? a : b)->setSwallowTouches(c.swallowFront);
        tap(Vec2(110, 110));
        EXPECT_EQ(rec.events, c.expected);
        // Empties the scene, or the buttons of this case, with handlers bound to its recorder,
        // would take part in the next one.
        scene->removeAllChildren();
    }
}

TEST_F(TouchTest, HiddenDisabledOrUntouchableFrontWidgetTakesNothing) {
    struct Case {
        const char* id;
        // A plain function pointer is enough because the lambdas in the table capture nothing. It
        // gets both widgets, since some cases spoil the button and others its parent.
        void (*spoil)(Button* front, Node* holder);
    };
    const Case cases[] = {
        {"invisible", [](Button* f, Node*) { f->setVisible(false); }},
        {"invisible parent", [](Button*, Node* h) { h->setVisible(false); }},
        {"disabled", [](Button* f, Node*) { f->setEnabled(false); }},
        {"disabled parent widget", [](Button*, Node* h) { static_cast<Widget*>(h)->setEnabled(false); }},
        {"touch off", [](Button* f, Node*) { f->setTouchEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Recorder rec;
        Button* back = square("back", Vec2(100, 100));
        Layout* holder = Layout::create();
        // The holder covers the whole back button and is in front of it, yet takes no touch
        // itself: a layout does so only once touch is switched on for it.
        holder->setContentSize(Size(480, 320));
        Button* front = square("front", Vec2(100, 100));
        holder->addChild(front);
        rec.watch(back, "back");
        rec.watch(front, "front");
        scene->addChild(back, 0);
        scene->addChild(holder, 1);
        // Applied after everything is in the scene, so a change made to widgets already on screen
        // must count at the next touch.
        c.spoil(front, holder);
        tap(Vec2(100, 100));
        EXPECT_EQ(rec.events, (std::vector<std::string>{"back:began", "back:ended"}));
        scene->removeAllChildren();
    }
}

TEST_F(TouchTest, RotatedButtonIsHitWhereItIsDrawn) {
    // A vertical line: anchored at its lower left corner and turned -90 degrees to run upwards.
    Button* line = Button::create();
    line->setAnchorPoint(Vec2(0, 0));
    line->setContentSize(Size(80, 14.666667f));
    line->setRotation(-90);
    line->setPosition(Vec2(100, 100));
    scene->addChild(line);
    // Turning by -90 about the lower left corner makes the line cover x from 85.33 to 100 and y
    // from 100 to 180.
    expectRect(line->getWorldBoundingBox(), 100 - 14.666667f, 100, 14.666667f, 80);
    int hits = 0;
    line->addTouchEventListener([&](Ref*, TouchType t) { hits += t == TouchType::BEGAN; });
    tap(Vec2(93, 170));  // on the drawn line
    EXPECT_EQ(hits, 1);
    // Unrotated it would cover 100..180 x 100..114.67, which holds this point. Testing against the
    // content size without undoing the rotation would count a hit here.
    tap(Vec2(170, 107));  // where it would be unrotated
    tap(Vec2(107, 150));  // just beside it
    EXPECT_EQ(hits, 1);
}

TEST_F(TouchTest, ScaledParentScalesTheTouchArea) {
    Layout* holder = Layout::create();
    holder->setScale(2);
    scene->addChild(holder);
    Button* b = square("b", Vec2(50, 50), 20);  // covers 40..60, drawn at 80..120
    holder->addChild(b);
    Screen screen;
    b->addTouchEventListener(&screen, &Screen::buttonClicked);
    // Inside the button's box in the holder's coordinates, but outside the 80..120 where it is
    // drawn.
    tap(Vec2(58, 58));
    EXPECT_TRUE(screen.seen.empty());
    // Halved by the holder's scale this is (57.5, 42.5), inside 40..60. The two entries are began
    // and ended.
    tap(Vec2(115, 85));
    EXPECT_EQ(screen.seen.size(), 2u);
}

TEST_F(TouchTest, MemberHandlerGetsEveryPhaseWithTheSender) {
    Button* b = square("b", Vec2(100, 100));
    scene->addChild(b);
    Screen screen;
    b->addTouchEventListener(&screen, &Screen::buttonClicked);
    int clicks = 0;
    // Counts a click only if the sender is the button itself, so a wrong sender would show up as a
    // missing click.
    b->addClickEventListener([&](Ref* sender) { clicks += sender == b; });

    touch(Code::BEGAN, Vec2(100, 100));
    touch(Code::MOVED, Vec2(105, 100));
    touch(Code::ENDED, Vec2(105, 100));
    ASSERT_EQ(screen.seen.size(), 3u);
    EXPECT_EQ(screen.seen[0], std::make_pair(static_cast<Ref*>(b), TouchType::BEGAN));
    EXPECT_EQ(screen.seen[1], std::make_pair(static_cast<Ref*>(b), TouchType::MOVED));
    EXPECT_EQ(screen.seen[2], std::make_pair(static_cast<Ref*>(b), TouchType::ENDED));
    EXPECT_EQ(clicks, 1);

    // Sliding off before lifting cancels: no click.
    screen.seen.clear();
    touch(Code::BEGAN, Vec2(100, 100));
    // Outside the button, which ends at 150, but the move is still delivered because the button
    // took the began. The highlight goes at once, while the cancel comes only with the lift.
    touch(Code::MOVED, Vec2(300, 300));
    EXPECT_FALSE(b->isHighlighted());
    touch(Code::ENDED, Vec2(300, 300));
    ASSERT_EQ(screen.seen.size(), 3u);
    EXPECT_EQ(screen.seen[2].second, TouchType::CANCELED);

    // A cancelled touch from the platform arrives as cancelled.
    screen.seen.clear();
    touch(Code::BEGAN, Vec2(100, 100));
    touch(Code::CANCELLED, Vec2(100, 100));
    // No move was sent, so there are just the began and the cancel. The click count checked last
    // covers both cancelled touches.
    ASSERT_EQ(screen.seen.size(), 2u);
    EXPECT_EQ(screen.seen[1].second, TouchType::CANCELLED);
    EXPECT_EQ(clicks, 1);
}

TEST_F(TouchTest, ButtonThatSwitchesItselfOffOnBeganKeepsThatTouch) {
    // Overlapping line buttons: the front one commits on touch began, turning off its touch and
    // its swallowing; the same touch must not reach the one behind.
    Recorder rec;
    Button* back = square("back", Vec2(100, 100));
    Button* front = square("front", Vec2(100, 100));
    rec.watch(back, "back");
    // By the time the touch ends, the front button neither accepts touches nor swallows them. Who
    // gets the rest of a touch is therefore settled by how things stood at the began: the front
    // button sees no further event, and the one behind gets none of that touch.
    front->addTouchEventListener([&](Ref*, TouchType t) {
        rec.events.push_back(t == TouchType::BEGAN ? "front:began" : "front:other");
        front->setTouchEnabled(false);
        front->setSwallowTouches(false);
    });
    scene->addChild(back);
    scene->addChild(front);
    tap(Vec2(100, 100));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"front:began"}));
    tap(Vec2(100, 100));  // from now on the touch goes through to the one behind
    EXPECT_EQ(rec.events, (std::vector<std::string>{"front:began", "back:began", "back:ended"}));
}

TEST_F(TouchTest, HandlerRemovingItsButtonIsSafe) {
    Button* b = square("b", Vec2(100, 100));
    scene->addChild(b);
    int began = 0;
    b->addTouchEventListener([&](Ref* sender, TouchType t) {
        if (t != TouchType::BEGAN) return;
        ++began;
        // The scene may hold the last reference, so the button can go away while its own handler
        // is running and the touch is still open. After this point the test uses neither the
        // pointer nor the button. The step gives the scene a frame to settle, and the second tap
        // must find nothing there.
        static_cast<Node*>(sender)->removeFromParent();
    });
    tap(Vec2(100, 100));
    step(0.1f);
    tap(Vec2(100, 100));
    EXPECT_EQ(began, 1);
}

TEST_F(TouchTest, ClippingParentHidesTheTouchOutsideIt) {
    Layout* clip = Layout::create();
    clip->setContentSize(Size(100, 100));
    clip->setClippingEnabled(true);
    scene->addChild(clip);
    // Covers x from 50 to 150, while the clipping layout ends at 100. The touch at 120 is on the
    // button but in the part cut off; the one at 80 is inside both.
    Button* b = square("b", Vec2(100, 50));  // half of it sticks out to the right
    clip->addChild(b);
    int began = 0;
    b->addTouchEventListener([&](Ref*, TouchType t) { began += t == TouchType::BEGAN; });
    tap(Vec2(120, 50));
    EXPECT_EQ(began, 0);
    tap(Vec2(80, 50));
    EXPECT_EQ(began, 1);
}

TEST_F(TouchTest, LineButtonsOfABoardInNestedLayoutsAreHitWhereDrawn) {
    // A board: an absolute layout centred in a relative middle area, holding one horizontal and
    // one vertical line that meet at a dot, as the match screen builds them.
    Layout* middle = Layout::create();
    middle->setLayoutType(Layout::Type::RELATIVE);
    middle->setContentSize(Size(336, 230));
    middle->setPosition(Vec2(72, 60));
    scene->addChild(middle);
    Layout* board = Layout::create();
    board->setContentSize(Size(300, 200));
    auto* centred = RelativeLayoutParameter::create();
    centred->setAlign(RelativeLayoutParameter::RelativeAlign::CENTER_IN_PARENT);
    board->setLayoutParameter(centred);
    middle->addChild(board);  // lower left corner at (72 + 18, 60 + 15) = (90, 75)

    // The point given is the lower left corner of the unrotated line. A vertical line turns about
    // that point, so it runs upwards from it and has its thickness to the left: the one below
    // covers x from 57.83 to 72.5 and y from 16.6 to 56.6 on the board.
    auto line = [&](const std::string& name, Vec2 at, float length, bool vertical) {
        Button* b = Button::create();
        b->setScale9Enabled(true);
        b->setAnchorPoint(Vec2(0, 0));
        b->setContentSize(Size(length, 14.666667f));
        if (vertical) b->setRotation(-90);
        b->setPosition(at);
        b->setName(name);
        board->addChild(b, 1);
        return b;
    };
    std::vector<std::string> touched;
    for (Button* b : {line("H-1-0", Vec2(2.5f, 50), 60, false), line("V-0-1", Vec2(72.5f, 16.6f), 40, true)})
        b->addTouchEventListener([&](Ref* sender, TouchType t) {
            if (t == TouchType::BEGAN) touched.push_back(static_cast<Node*>(sender)->getName());
        });
    // The horizontal line covers 2.5..62.5 x 50..64.67 on the board, which holds (30, 57). Adding
    // the board's corner at (90, 75) gives the scene point.
    tap(Vec2(90 + 30, 75 + 57));  // middle of the horizontal line
    tap(Vec2(90 + 65, 75 + 30));  // middle of the vertical line
    tap(Vec2(90 + 30, 75 + 30));  // empty board
    EXPECT_EQ(touched, (std::vector<std::string>{"H-1-0", "V-0-1"}));
}

TEST_F(TouchTest, TouchEnabledOverlayShieldsTheScreenBehindIt) {
    Button* b = square("b", Vec2(100, 100));
    scene->addChild(b);
    int began = 0;
    b->addTouchEventListener([&](Ref*, TouchType t) { began += t == TouchType::BEGAN; });
    Layout* overlay = Layout::create();
    overlay->setContentSize(Size(480, 320));
    // The overlay has no handler of its own; being touchable is enough to take the touch and keep
    // it from the button. Hidden, it no longer counts and the button is reached again.
    overlay->setTouchEnabled(true);  // swallowing is the default
    scene->addChild(overlay, 10);
    tap(Vec2(100, 100));
    EXPECT_EQ(began, 0);
    overlay->setVisible(false);
    tap(Vec2(100, 100));
    EXPECT_EQ(began, 1);
}
