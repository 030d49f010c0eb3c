/*
 * Checks where layouts put their children and what happens to that placement when something
 * changes. The free helpers build a layout, a plain box and a layout parameter; a test adds the
 * boxes and compares getBoundingBox, in the layout's own coordinates with y pointing up, against
 * sums worked out by hand. The layouts are not added to the scene and no frame is stepped, so
 * placement has to be up to date as soon as it is asked for. Margins are written left, top, right,
 * bottom.
 */
#include "UiFixture.h"

using namespace engine;
using namespace engine::ui;
using Align = RelativeLayoutParameter::RelativeAlign;
using Gravity = LinearLayoutParameter::LinearGravity;

namespace {
Layout* makeLayout(Layout::Type type, Size size) {
    Layout* l = Layout::create();
    l->setLayoutType(type);
    l->setContentSize(size);
    return l;
}

Widget* box(Size size) {
    Widget* w = Widget::create();
    w->setContentSize(size);
    return w;
}

// Gives the widget a fresh parameter, so no two widgets share one. The name is what siblings refer
// to and "to" is the sibling this one is placed against; both stay empty for alignments to the
// parent.
void setRelative(Widget* w, Align a, Margin m, const std::string& name = "", const std::string& to = "") {
    auto* p = RelativeLayoutParameter::create();
    p->setAlign(a);
    p->setMargin(m);
    p->setRelativeName(name);
    p->setRelativeToWidgetName(to);
    w->setLayoutParameter(p);
}

void setLinear(Widget* w, Gravity g, Margin m) {
    auto* p = LinearLayoutParameter::create();
    p->setGravity(g);
    p->setMargin(m);
    w->setLayoutParameter(p);
}
}  // namespace

using LayoutTest = UiTest;

// A 40 x 20 child in a 200 x 100 relative layout; the expected lower left corner of its box.
TEST_F(LayoutTest, RelativeAlignmentPutsTheChildWhereTheMarginsSay) {
    // The box is what the child covers after scaling. Top right: x = 200 - 5 - 40 = 155, y = 100 -
    // 5 - 20 = 75. With margins -3 and -2 the same sums give 162 and 83, so the child sticks out
    // by 2 and 3. Halved, the child covers 20 x 10, giving 200 - 5 - 20 = 175 and (100 - 10) / 2 =
    // 45. At 1.2 it covers 48 x 24, giving 76 and 38.
    struct Case {
        const char* id;
        Align align;
        Margin margin;
        float scale;
        float x, y;
    };
    const Case cases[] = {
        {"top left", Align::PARENT_TOP_LEFT, {10, 5, 0, 0}, 1, 10, 75},
        {"top centre ignores side margins", Align::PARENT_TOP_CENTER_HORIZONTAL, {9, 5, 9, 0}, 1, 80, 75},
        {"top right", Align::PARENT_TOP_RIGHT, {0, 5, 5, 0}, 1, 155, 75},
        {"top right, negative margins overhang", Align::PARENT_TOP_RIGHT, {0, -3, -2, 0}, 1, 162, 83},
        {"left centre", Align::PARENT_LEFT_CENTER_VERTICAL, {10, 0, 0, 0}, 1, 10, 40},
        {"centre ignores margins", Align::CENTER_IN_PARENT, {7, 7, 7, 7}, 1, 80, 40},
        {"right centre ignores the top margin", Align::PARENT_RIGHT_CENTER_VERTICAL, {0, 5, 5, 0}, 1, 155, 40},
        {"right centre, scaled child", Align::PARENT_RIGHT_CENTER_VERTICAL, {0, 5, 5, 0}, 0.5f, 175, 45},
        {"left bottom", Align::PARENT_LEFT_BOTTOM, {4, 0, 0, 6}, 1, 4, 6},
        {"bottom centre", Align::PARENT_BOTTOM_CENTER_HORIZONTAL, {0, 1, 1, 3}, 1, 80, 3},
        {"right bottom", Align::PARENT_RIGHT_BOTTOM, {0, 0, 8, 2}, 1, 152, 2},
        {"centre, scaled up", Align::CENTER_IN_PARENT, {}, 1.2f, 76, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A new layout and child for each row, so neither scale nor parameter carries over to the
        // next.
        Layout* layout = makeLayout(Layout::Type::RELATIVE, Size(200, 100));
        Widget* child = box(Size(40, 20));
        child->setScale(c.scale);
        setRelative(child, c.align, c.margin);
        layout->addChild(child);
        Rect bb = child->getBoundingBox();
        // A tolerance is needed because a scale such as 1.2f has no exact float value.
        EXPECT_NEAR(bb.origin.x, c.x, 0.01f);
        EXPECT_NEAR(bb.origin.y, c.y, 0.01f);
    }
}

TEST_F(LayoutTest, RelativePlacementDoesNotDependOnTheOrderOfCalls) {
    // Alignment and scale both arrive after the child is in the layout, so each setter has to
    // trigger a new placement. The end result must equal the "right centre, scaled child" case:
    // 200 - 5 - 20 = 175 and (100 - 10) / 2 = 45.
    Layout* layout = makeLayout(Layout::Type::RELATIVE, Size(200, 100));
    Widget* child = box(Size(40, 20));
    layout->addChild(child);                                             // added first,
    setRelative(child, Align::PARENT_RIGHT_CENTER_VERTICAL, {0, 0, 5, 0});  // aligned later,
    child->setScale(0.5f);                                               // scaled last
    expectRect(child->getBoundingBox(), 175, 45, 20, 10);
    // The same sums with the new size: 300 - 5 - 20 = 275 and (60 - 10) / 2 = 25.
    layout->setContentSize(Size(300, 60));  // the layout grows: the child follows its edge
    expectRect(child->getBoundingBox(), 275, 25, 20, 10);
    // Moving the anchor changes the position that belongs to a given box, but the box itself must
    // stay where the alignment puts it.
    child->setAnchorPoint(Vec2(0, 0));
    expectRect(child->getBoundingBox(), 275, 25, 20, 10);
}

TEST_F(LayoutTest, RelativeToASiblingKeepsBothMarginsApart) {
    Layout* layout = makeLayout(Layout::Type::RELATIVE, Size(200, 100));
    Widget* title = box(Size(100, 20));
    // The title sits at x = (200 - 100) / 2 = 50 and y = 100 - 5 - 20 = 75. Its bottom margin of 2
    // matters only to what is placed below it.
    setRelative(title, Align::PARENT_TOP_CENTER_HORIZONTAL, {0, 5, 0, 2}, "title");
    Widget* note = box(Size(60, 10));
    setRelative(note, Align::LOCATION_BELOW_CENTER, {0, 3, 0, 0}, "", "title");
    layout->addChild(note);  // before its reference: still placed after it
    layout->addChild(title);
    expectRect(title->getBoundingBox(), 50, 75, 100, 20);
    // Down from the title's lower edge at 75 come the title's bottom margin 2, the note's top
    // margin 3 and the note's height 10, which makes 60. The two margins add up; the larger one
    // does not replace the smaller. Across, the note is centred on the title: 50 + (100 - 60) / 2
    // = 70.
    expectRect(note->getBoundingBox(), 70, 75 - 2 - 3 - 10, 60, 10);
}

// Turned by -90 about its lower left corner, the 60 x 10 bar runs upwards and covers a 10 x 60 box
// to the left of its anchor. For that box to start at (5, 5) the anchor itself must end up at (15,
// 5), so placing by the unrotated size or by the position alone would fail here.
TEST_F(LayoutTest, RotatedChildIsPlacedByWhatItCovers) {
    Layout* layout = makeLayout(Layout::Type::RELATIVE, Size(200, 100));
    Widget* bar = box(Size(60, 10));
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setRotation(-90);
    setRelative(bar, Align::PARENT_LEFT_BOTTOM, {5, 0, 0, 5});
    layout->addChild(bar);
    expectRect(bar->getBoundingBox(), 5, 5, 10, 60);
}

// Two ways to be left alone: a plain Node in a relative layout is not a Widget and carries no
// layout parameter, and an absolute layout ignores the parameter a widget does carry. Centred, the
// 10 x 10 child would have its box at (95, 45) instead.
TEST_F(LayoutTest, PlainNodesAndAbsoluteLayoutsKeepTheirPositions) {
    Layout* relative = makeLayout(Layout::Type::RELATIVE, Size(200, 100));
    Node* sprite = Node::create();
    sprite->setPosition(Vec2(33, 44));
    relative->addChild(sprite);
    EXPECT_EQ(sprite->getPosition(), Vec2(33, 44));

    Layout* absolute = makeLayout(Layout::Type::ABSOLUTE, Size(200, 100));
    Widget* child = box(Size(10, 10));
    setRelative(child, Align::CENTER_IN_PARENT, {});
    child->setPosition(Vec2(7, 8));
    absolute->addChild(child);
    EXPECT_EQ(child->getPosition(), Vec2(7, 8));
}

// The stack keeps a running lower edge that starts at 200: a ends at 170, b at 154, c at 139 and d
// at 129. Top and bottom margins of neighbours add up, as the 4 and 2 between a and b show.
// Gravity acts only across the stack: b is centred at (100 - 30) / 2 = 35, and c is held 6 from
// the right edge.
TEST_F(LayoutTest, VerticalStacksTopDownWithMarginsAndGravity) {
    Layout* layout = makeLayout(Layout::Type::VERTICAL, Size(100, 200));
    Widget* a = box(Size(40, 20));
    Widget* b = box(Size(30, 10));
    Widget* c = box(Size(50, 30));
    Widget* d = box(Size(20, 10));
    setLinear(a, Gravity::LEFT, {5, 10, 0, 4});
    setLinear(b, Gravity::CENTER_HORIZONTAL, {9, 2, 9, 0});  // centred: side margins do not count
    setLinear(c, Gravity::RIGHT, {0, 0, 6, 0});
    c->setScale(0.5f);  // stacks by what it covers: 25 x 15
    for (Widget* w : {a, b, c, d}) layout->addChild(w);
    expectRect(a->getBoundingBox(), 5, 200 - 10 - 20, 40, 20);
    expectRect(b->getBoundingBox(), 35, 170 - 4 - 2 - 10, 30, 10);
    expectRect(c->getBoundingBox(), 100 - 6 - 25, 154 - 15, 25, 15);
    expectRect(d->getBoundingBox(), 0, 139 - 10, 20, 10);  // no parameter: left, no margins
}

TEST_F(LayoutTest, HorizontalStacksLeftToRightWithMarginsAndGravity) {
    Layout* layout = makeLayout(Layout::Type::HORIZONTAL, Size(300, 50));
    Widget* a = box(Size(40, 20));
    Widget* b = box(Size(30, 10));
    Widget* c = box(Size(20, 30));
    setLinear(a, Gravity::TOP, {2.5f, 4, 2.5f, 0});
    setLinear(b, Gravity::CENTER_VERTICAL, {2.5f, 0, 2.5f, 0});
    setLinear(c, Gravity::BOTTOM, {1, 0, 0, 3});
    for (Widget* w : {a, b, c}) layout->addChild(w);
    expectRect(a->getBoundingBox(), 2.5f, 50 - 4 - 20, 40, 20);
    expectRect(b->getBoundingBox(), 47.5f, 20, 30, 10);
    expectRect(c->getBoundingBox(), 81, 3, 20, 30);
}

// The stacking order is z order, not order of adding. Adding b with the lower z pushes a down to
// 100 - 20 - 30 = 50, and removing b lets a move back up to 100 - 30 = 70.
TEST_F(LayoutTest, ReorderingAndRemovingChildrenRestacks) {
    Layout* layout = makeLayout(Layout::Type::VERTICAL, Size(100, 100));
    Widget* a = box(Size(10, 30));
    Widget* b = box(Size(10, 20));
    layout->addChild(a, 2);
    layout->addChild(b, 1);  // lower z: first in the stack
    expectRect(b->getBoundingBox(), 0, 80, 10, 20);
    expectRect(a->getBoundingBox(), 0, 50, 10, 30);
    layout->removeChild(b);
    expectRect(a->getBoundingBox(), 0, 70, 10, 30);
}

TEST_F(LayoutTest, SolidBackgroundAndBackgroundImageFollowTheSize) {
    addPicture("frame.png", 30, 30);
    Layout* layout = makeLayout(Layout::Type::ABSOLUTE, Size(120, 60));
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(Color3B(14, 46, 112));
    layout->setBackGroundColorOpacity(230);
    layout->setBackGroundImage("frame.png");
    layout->setBackGroundImageScale9Enabled(true);
    EXPECT_EQ(layout->getBackGroundColorOpacity(), 230);
    EXPECT_EQ(layout->getBackGroundImageTextureSize(), Size(30, 30));
    // The picture stays 30 x 30 as a texture, while its renderer is stretched to the layout's
    // size. It has to follow each later resize too, as the next size shows.
    EXPECT_EQ(layout->getBackGroundImageRenderer()->getContentSize(), Size(120, 60));
    layout->setContentSize(Size(90, 45));
    EXPECT_EQ(layout->getBackGroundImageRenderer()->getContentSize(), Size(90, 45));
    EXPECT_TRUE(layout->getChildren().empty());  // the background is no child of the scene's
}
