// Placement of child widgets in linear and relative layouts. Every child is placed by its
// bounding box in the parent (scale and rotation included), so a scaled or rotated child sits
// exactly where its margins say.
#include <vector>

#include "engine/Log.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"

namespace engine::ui {

namespace {
using Gravity = LinearLayoutParameter::LinearGravity;
using Align = RelativeLayoutParameter::RelativeAlign;

// Keeps the container's child order, on which the linear layouts depend, and returns a separate
// list so that placing does not walk the live child list.
std::vector<Widget*> childWidgets(Node& container) {
    std::vector<Widget*> out;
    for (Node* n : container.getChildren())
        if (auto* w = dynamic_cast<Widget*>(n)) out.push_back(w);
    return out;
}

// Moves the child so that the lower left corner of its bounding box lands on the point.
void placeBox(Node* child, float x, float y) {
    // Shifts by the difference between the current and wanted corner, so anchor, scale and
    // rotation need no separate handling. With the box at (10, 20) and a target of (30, 25), the
    // position moves by (20, 5).
    Rect bb = child->getBoundingBox();
    child->setPosition(child->getPosition() + Vec2(x - bb.origin.x, y - bb.origin.y));
}

Margin marginOf(const Widget* w) {
    const LayoutParameter* p = w->getLayoutParameter();
    return p ? p->getMargin() : Margin();
}

Gravity gravityOf(const Widget* w) {
    // A missing parameter, or one of another kind, makes the cast null and counts as no gravity.
    auto* p = dynamic_cast<const LinearLayoutParameter*>(w->getLayoutParameter());
    return p ? p->getGravity() : Gravity::NONE;
}
}  // namespace

// Stacks downwards: top is the upper limit of the space still free. In an area 200 high, a child
// 50 high with margins of 10 above and 5 below gets y = 140 and leaves top at 135; a next child 30
// high with a top margin of 10 gets y = 95. Nothing stops the stack from running below zero when
// the area is too small.
void arrangeVertical(Node& container) {
    const Size area = container.getContentSize();
    float top = area.height;
    for (Widget* w : childWidgets(container)) {
        Size bb = w->getBoundingBox().size;
        Margin m = marginOf(w);
        float x = m.left;
        Gravity g = gravityOf(w);
        // Gravities that mean nothing across this axis, such as TOP, keep the left edge. RIGHT
        // ignores the left margin, and centring ignores both.
        if (g == Gravity::RIGHT) x = area.width - m.right - bb.width;
        if (g == Gravity::CENTER_HORIZONTAL) x = (area.width - bb.width) / 2;
        float y = top - m.top - bb.height;
        placeBox(w, x, y);
        top = y - m.bottom;
    }
}

// Stacks to the right, with left as the start of the free space. A first child 40 wide with
// margins of 5 left and 10 right gets x = 5 and moves left to 55. Children hang from the top edge
// unless their gravity is BOTTOM or CENTER_VERTICAL.
void arrangeHorizontal(Node& container) {
    const Size area = container.getContentSize();
    float left = 0;
    for (Widget* w : childWidgets(container)) {
        Size bb = w->getBoundingBox().size;
        Margin m = marginOf(w);
        float y = area.height - m.top - bb.height;
        Gravity g = gravityOf(w);
        if (g == Gravity::BOTTOM) y = m.bottom;
        if (g == Gravity::CENTER_VERTICAL) y = (area.height - bb.height) / 2;
        float x = left + m.left;
        placeBox(w, x, y);
        left = x + bb.width + m.right;
    }
}

namespace {
// Where the child's box goes when pinned to the parent's area.
Vec2 alignToParent(Align a, const Size& area, const Size& bb, const Margin& m) {
    // Works out three candidates per axis, of which the switch picks one pair. In an area 200
    // wide, a box 50 wide with a right margin of 10 gets right = 140 and midX = 75.
    float left = m.left, right = area.width - m.right - bb.width, midX = (area.width - bb.width) / 2;
    float bottom = m.bottom, top = area.height - m.top - bb.height, midY = (area.height - bb.height) / 2;
    switch (a) {
        case Align::PARENT_TOP_LEFT: return {left, top};
        case Align::PARENT_TOP_CENTER_HORIZONTAL: return {midX, top};
        case Align::PARENT_TOP_RIGHT: return {right, top};
        case Align::PARENT_LEFT_CENTER_VERTICAL: return {left, midY};
        case Align::CENTER_IN_PARENT: return {midX, midY};
        case Align::PARENT_RIGHT_CENTER_VERTICAL: return {right, midY};
        case Align::PARENT_LEFT_BOTTOM: return {left, bottom};
        case Align::PARENT_BOTTOM_CENTER_HORIZONTAL: return {midX, bottom};
        case Align::PARENT_RIGHT_BOTTOM: return {right, bottom};
        default: return {0, 0};
    }
}

// Where the child's box goes beside a sibling's box r (the margins of both keep them apart).
Vec2 alignToSibling(Align a, const Rect& r, const Size& bb, const Margin& m, const Margin& sm) {
    // Facing margins add up. For a sibling spanning y 100 to 140, a child 30 high with margins of
    // 5 and facing sibling margins of 3 goes to y = 148 above it or y = 62 below it.
    float above = r.getMaxY() + m.bottom + sm.top, below = r.getMinY() - m.top - sm.bottom - bb.height;
    float leftOf = r.getMinX() - m.right - sm.left - bb.width, rightOf = r.getMaxX() + m.left + sm.right;
    // Lining up along a shared edge counts only the child's own margin; the sibling's margins
    // matter just for the distance between the two.
    float alignLeft = r.getMinX() + m.left, alignRight = r.getMaxX() - m.right - bb.width;
    float centreX = r.getMidX() - bb.width / 2, centreY = r.getMidY() - bb.height / 2;
    float alignTop = r.getMaxY() - m.top - bb.height, alignBottom = r.getMinY() + m.bottom;
    switch (a) {
        case Align::LOCATION_ABOVE_LEFTALIGN: return {alignLeft, above};
        case Align::LOCATION_ABOVE_CENTER: return {centreX, above};
        case Align::LOCATION_ABOVE_RIGHTALIGN: return {alignRight, above};
        case Align::LOCATION_LEFT_OF_TOPALIGN: return {leftOf, alignTop};
        case Align::LOCATION_LEFT_OF_CENTER: return {leftOf, centreY};
        case Align::LOCATION_LEFT_OF_BOTTOMALIGN: return {leftOf, alignBottom};
        case Align::LOCATION_RIGHT_OF_TOPALIGN: return {rightOf, alignTop};
        case Align::LOCATION_RIGHT_OF_CENTER: return {rightOf, centreY};
        case Align::LOCATION_RIGHT_OF_BOTTOMALIGN: return {rightOf, alignBottom};
        case Align::LOCATION_BELOW_LEFTALIGN: return {alignLeft, below};
        case Align::LOCATION_BELOW_CENTER: return {centreX, below};
        case Align::LOCATION_BELOW_RIGHTALIGN: return {alignRight, below};
        default: return {0, 0};
    }
}

// Relies on the enum order: the PARENT_ values and CENTER_IN_PARENT must stay one unbroken block,
// or a new value would be sent to the wrong align function.
bool isParentAlign(Align a) { return a >= Align::PARENT_TOP_LEFT && a <= Align::PARENT_RIGHT_BOTTOM; }

// One child taking part in the pass. Once placed is true its box is final, and siblings may be
// aligned to it.
struct Item {
    Widget* widget;
    const RelativeLayoutParameter* param;
    bool placed;
};

// Unnamed items are never matched, and among items with the same name the first in child order
// wins.
Item* findSibling(std::vector<Item>& items, const std::string& name) {
    for (Item& i : items)
        if (!name.empty() && i.param->getRelativeName() == name) return &i;
    return nullptr;
}
}  // namespace

void arrangeRelative(Node& container) {
    std::vector<Item> items;
    for (Widget* w : childWidgets(container)) {
        auto* p = dynamic_cast<const RelativeLayoutParameter*>(w->getLayoutParameter());
        // Widgets without a relative alignment stay where they are. They are also left out of the
        // list, so no sibling can be aligned to them.
        if (p && p->getAlign() != Align::NONE) items.push_back({w, p, false});
    }
    // Parent alignments first; then siblings whose reference is placed, until nothing changes.
    for (bool progress = true; progress;) {
        // Every round that places something earns another. If C refers to B, B to A, and A to the
        // parent, the child order C, B, A takes three rounds to place all and a fourth to find
        // nothing left. Items that refer to each other in a circle make no progress, so the loop
        // still ends.
        progress = false;
        for (Item& i : items) {
            if (i.placed) continue;
            Align a = i.param->getAlign();
            Size bb = i.widget->getBoundingBox().size;
            if (isParentAlign(a)) {
                Vec2 at = alignToParent(a, container.getContentSize(), bb, i.param->getMargin());
                placeBox(i.widget, at.x, at.y);
                i.placed = progress = true;
                continue;
            }
            Item* ref = findSibling(items, i.param->getRelativeToWidgetName());
            if (!ref || !ref->placed || ref == &i) continue;
            // The sibling's box is read afresh here, after it has been moved, so the child follows
            // its final position.
            Vec2 at = alignToSibling(a, ref->widget->getBoundingBox(), bb, i.param->getMargin(),
                                     ref->param->getMargin());
            placeBox(i.widget, at.x, at.y);
            i.placed = progress = true;
        }
    }
    for (Item& i : items)
        if (!i.placed)
            log("Layout: \"%s\" is aligned to \"%s\", which is not a placed sibling; left where it is",
                i.widget->getName().c_str(), i.param->getRelativeToWidgetName().c_str());
}

}  // namespace engine::ui
