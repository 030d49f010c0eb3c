/*
 * Checks how a list stacks its items, how far it scrolls and how it shares touches with the items
 * inside it. Items live in an inner container at least as large as the view, and scrolling moves
 * that container: along y its position runs from view height minus container height, where the
 * first item shows, up to 0, where the last one does. Most expected values are that sum or an
 * item's box in container coordinates. Touch coordinates, in contrast, are in the scene.
 */
#include "UiFixture.h"

using namespace engine;
using namespace engine::ui;
using TouchType = Widget::TouchEventType;

class ListViewTest : public UiTest {
protected:
    // A 100 x 100 vertical list at (50, 50) in the scene.
    ListView* makeList(int items, float itemHeight, float margin) {
        // Item 0 starts at the view's upper edge, so with 30 high items it covers 50..110 x
        // 120..150 in the scene. The items are 60 wide in a 100 wide view, which leaves the strip
        // from x = 110 to 150 free for touches that reach the list and no item.
        ListView* list = ListView::create();
        list->setContentSize(Size(100, 100));
        list->setPosition(Vec2(50, 50));
        list->setItemsMargin(margin);
        for (int i = 0; i < items; ++i) {
            Button* b = Button::create();
            b->setContentSize(Size(60, itemHeight));
            b->setName("item" + std::to_string(i));
            list->pushBackCustomItem(b);
        }
        scene->addChild(list);
        return list;
    }
};

TEST_F(ListViewTest, ItemsStackFromTheTopWithTheMarginBetweenThem) {
    ListView* list = makeList(5, 30, 5);
    EXPECT_EQ(list->getItems().size(), 5u);
    // The margin counts only between items: five items have four gaps, 150 + 20 = 170.
    EXPECT_EQ(list->getInnerContainerSize(), Size(100, 5 * 30 + 4 * 5));
    // The start of the list is showing: the inner container's top is at the view's top.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 100 - 170);
    // Boxes are in the inner container's coordinates, measured from its lower edge: item 0 at 170
    // - 30 = 140, item 1 at 140 - 5 - 30 = 105, and the last one exactly at 0.
    expectRect(list->getItem(0)->getBoundingBox(), 0, 140, 60, 30);
    expectRect(list->getItem(1)->getBoundingBox(), 0, 105, 60, 30);
    expectRect(list->getItem(4)->getBoundingBox(), 0, 0, 60, 30);
    EXPECT_EQ(list->getIndex(list->getItem(3)), 3);
    // Valid indexes are 0 to 4; one past the end gives null and not an error.
    EXPECT_EQ(list->getItem(5), nullptr);
}

TEST_F(ListViewTest, GravityPlacesItemsAcrossTheList) {
    struct Case {
        const char* id;
        ListView::Gravity gravity;
        float x;
    };
    const Case cases[] = {
        {"left", ListView::Gravity::LEFT, 0},
        {"centre", ListView::Gravity::CENTER_HORIZONTAL, 20},
        {"right", ListView::Gravity::RIGHT, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ListView* list = makeList(2, 30, 5);
        // Set after the items are in, so the items already there must be placed again. Centre is
        // (100 - 60) / 2 = 20 and right is 100 - 60 = 40.
        list->setGravity(c.gravity);
        EXPECT_FLOAT_EQ(list->getItem(1)->getBoundingBox().origin.x, c.x);
        // The scene is shared by the cases, so each list leaves before the next one takes its
        // place.
        list->removeFromParent();
    }
}

TEST_F(ListViewTest, ShortContentFillsTheViewAndDoesNotScroll) {
    // The content is only 20 + 3 + 20 = 43 high, so the container is filled up to the view's 100
    // and item 0 still hangs from the top at 100 - 20 = 80. With both heights equal the scroll
    // range is empty, and neither the jump nor the scroll below can move it.
    ListView* list = makeList(2, 20, 3);
    list->setInnerContainerSize(Size(300, 50));  // the list decides: view width, at least view height
    EXPECT_EQ(list->getInnerContainerSize(), Size(100, 100));
    expectRect(list->getItem(0)->getBoundingBox(), 0, 80, 60, 20);
    list->jumpToBottom();
    list->scrollBy(Vec2(0, 40));
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(ListViewTest, ProgrammaticScrollingStaysInRange) {
    ListView* list = makeList(10, 30, 0);  // 300 high in a 100 high view
    list->jumpToBottom();
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
    list->jumpToTop();
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -200);
    // Percent counts from the top: -200 + 50% of the 200 range = -100.
    list->jumpToPercentVertical(50);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -100);
    // Both axes are clamped: a vertical list has no sideways range, so x returns to 0, and y stops
    // at 0, the end of the list.
    list->setInnerContainerPosition(Vec2(30, 90));
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, 0));
    // Unlike the jumps, this one takes a duration, so the position is checked only after the same
    // time has been stepped.
    list->scrollToTop(0.5f);
    step(0.5f);
    EXPECT_NEAR(list->getInnerContainerPosition().y, -200, 0.01f);
    // A new item (a chat line) keeps the start in view; jumpToBottom shows the newest.
    Button* last = Button::create();
    last->setContentSize(Size(60, 30));
    list->pushBackCustomItem(last);
    // Eleven items are 330 high, so the start now lies at 100 - 330 = -230.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -230);
    list->jumpToBottom();
    // One point inside the corner, so that the check does not depend on how an edge is counted.
    EXPECT_TRUE(list->getWorldBoundingBox().containsPoint(last->getWorldBoundingBox().origin + Vec2(1, 1)));
}

// The item under the finger gets the touch first, and the list takes it over once it has moved far
// enough. The item must then see a cancel and no click, or every scroll would press something.
TEST_F(ListViewTest, DraggingScrollsClampedAndCancelsThePressedItem) {
    ListView* list = makeList(10, 30, 0);  // items 0..2 and a third of 3 show at first
    Button* first = static_cast<Button*>(list->getItem(0));
    std::vector<TouchType> seen;
    int clicks = 0;
    first->addTouchEventListener([&](Ref*, TouchType t) { seen.push_back(t); });
    first->addClickEventListener([&](Ref*) { ++clicks; });

    drag(Vec2(80, 135), Vec2(80, 195));  // starts on item 0, drags the content up by 60
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -200 + 60);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), TouchType::BEGAN);
    EXPECT_EQ(seen.back(), TouchType::CANCELED);
    EXPECT_EQ(clicks, 0);

    // From -140 a move of 400 would end at 260, so it is clamped to 0. The way back would end at
    // -640 and is clamped to -200, which also brings item 0 under the finger again for the tap
    // below.
    drag(Vec2(140, 60), Vec2(140, 460), 8);  // on the list's empty side, far past the end
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
    drag(Vec2(140, 140), Vec2(140, -500), 8);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -200);

    // A small wobble is still a tap.
    seen.clear();
    touch(Code::BEGAN, Vec2(80, 135));
    touch(Code::MOVED, Vec2(81, 137));
    touch(Code::ENDED, Vec2(81, 137));
    EXPECT_EQ(seen.back(), TouchType::ENDED);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -200);
}

TEST_F(ListViewTest, ItemsScrolledOutOfViewTakeNoTouch) {
    ListView* list = makeList(10, 30, 0);
    Widget* hidden = list->getItem(5);  // below the view at first
    int began = 0;
    // Adds 1 for a began and 0 for other phases, so it counts touches and not events.
    hidden->addTouchEventListener([&](Ref*, TouchType t) { began += t == TouchType::BEGAN; });
    // Item 5 lies at 300 - 6 * 30 = 120 in the container, which is 120 - 200 + 50 = -30 in the
    // scene; the touch is at y = -20, below the view's edge at 50. At 50 percent the item moves to
    // y = 70 and is inside the view.
    Vec2 at = hidden->getWorldBoundingBox().origin + Vec2(10, 10);
    ASSERT_LT(at.y, 50);
    tap(at);
    EXPECT_EQ(began, 0);
    list->jumpToPercentVertical(50);  // item 5 now shows
    tap(hidden->getWorldBoundingBox().origin + Vec2(10, 10));
    EXPECT_EQ(began, 1);
}

TEST_F(ListViewTest, HorizontalListRunsLeftToRight) {
    ListView* list = ListView::create();
    list->setDirection(ScrollView::Direction::HORIZONTAL);
    list->setContentSize(Size(100, 50));
    list->setItemsMargin(2.5f);
    list->setGravity(ListView::Gravity::CENTER_VERTICAL);
    for (int i = 0; i < 4; ++i) {
        Widget* w = Widget::create();
        w->setContentSize(Size(40, 20));
        list->pushBackCustomItem(w);
    }
    // Four widths and three gaps make 167.5, and the height is the view's. Item 1 starts at 40 +
    // 2.5, centred at (50 - 20) / 2 = 15. The right end shows when the container stands at 100 -
    // 167.5 = -67.5.
    EXPECT_EQ(list->getInnerContainerSize(), Size(4 * 40 + 3 * 2.5f, 50));
    expectRect(list->getItem(1)->getBoundingBox(), 42.5f, 15, 40, 20);
    list->jumpToRight();
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, 100 - 167.5f);
    // The item that becomes first must lose the gap before it and start at 0.
    list->removeItem(0);
    expectRect(list->getItem(0)->getBoundingBox(), 0, 15, 40, 20);
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
}

TEST_F(ListViewTest, ItemsSharingOneParameterStillGetTheirOwnMargins) {
    ListView* list = ListView::create();
    list->setContentSize(Size(100, 100));
    list->setItemsMargin(10);
    // One object serves three items that need different margins: none before the first, 10 before
    // the others. A top margin of 10 written into the shared object would reach the first item as
    // well and put its top at 90. The tops must be 100, 100 - 20 - 10 = 70 and 40.
    auto* shared = LinearLayoutParameter::create();
    for (int i = 0; i < 3; ++i) {
        Widget* w = Widget::create();
        w->setContentSize(Size(20, 20));
        w->setLayoutParameter(shared);
        list->pushBackCustomItem(w);
    }
    EXPECT_FLOAT_EQ(list->getItem(0)->getBoundingBox().getMaxY(), 100);
    EXPECT_FLOAT_EQ(list->getItem(1)->getBoundingBox().getMaxY(), 70);
    EXPECT_FLOAT_EQ(list->getItem(2)->getBoundingBox().getMaxY(), 40);
}

TEST_F(ListViewTest, ResizingTheViewKeepsTheStartInView) {
    ListView* list = ListView::create();  // filled before it has a size, as screens often do
    for (int i = 0; i < 10; ++i) {
        Widget* w = Widget::create();
        w->setContentSize(Size(20, 30));
        list->pushBackCustomItem(w);
    }
    list->setContentSize(Size(100, 100));
    // In each step the view is lower than the 300 high content, so the container keeps its height
    // and only its position changes, to view height minus 300. A position left over from the old
    // size would show the list somewhere past its start.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 100 - 300);
    list->setContentSize(Size(100, 50));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 50 - 300);
    list->setContentSize(Size(100, 150));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 150 - 300);
}
