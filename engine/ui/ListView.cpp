/*
 * Lines up widgets in a scroll view's inner container, one after another, with an even gap and a
 * common gravity. Settings and size changes lead to refreshView, which writes each item's layout
 * parameter, sizes the inner container to hold them all, and then places them. The list of items
 * is not stored: it is gathered from the inner container's children on each request, so indexes
 * follow child order and shift when items come or go.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/ui/LayoutParameter.h"

namespace engine::ui {

using Gravity_ = LinearLayoutParameter::LinearGravity;

ListView* ListView::create() { return createWithInit<ListView>(); }

bool ListView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::VERTICAL);
    return true;
}

void ListView::setDirection(Direction d) {
    if (d != Direction::HORIZONTAL) d = Direction::VERTICAL;  // a list scrolls one way
    ScrollView::setDirection(d);
    // A gravity for the other axis would have no effect on the placement, so it falls back to the
    // default edge of the new direction.
    if (d == Direction::VERTICAL && (gravity_ == Gravity::TOP || gravity_ == Gravity::BOTTOM || gravity_ == Gravity::CENTER_VERTICAL))
        gravity_ = Gravity::LEFT;
    if (d == Direction::HORIZONTAL && (gravity_ == Gravity::LEFT || gravity_ == Gravity::RIGHT || gravity_ == Gravity::CENTER_HORIZONTAL))
        gravity_ = Gravity::TOP;
    inner_->setLayoutType(d == Direction::VERTICAL ? Layout::Type::VERTICAL : Layout::Type::HORIZONTAL);
    refreshView();
}

void ListView::setGravity(Gravity g) {
    gravity_ = g;
    refreshView();
}

void ListView::setItemsMargin(float margin) {
    itemsMargin_ = margin;
    refreshView();
}

// ---------------------------------------------------------------- items

void ListView::pushBackCustomItem(Widget* item) { addChild(item); }

void ListView::insertCustomItem(Widget* item, int index) {
    // Items are in child order; an insert renumbers arrival so the new item lands at the index.
    std::vector<Widget*> items = getItems();
    index = std::clamp(index, 0, static_cast<int>(items.size()));
    // The new item arrives last. Inserting X at 1 into A, B, C first gives A, B, C, X; moving B
    // and then C to the end gives A, X, B, C. This holds among items of equal z-order.
    addChild(item);
    for (size_t i = static_cast<size_t>(index); i < items.size(); ++i)
        inner_->reorderChild(items[i], items[i]->getLocalZOrder());
    refreshView();
}

void ListView::removeItem(int index) {
    if (Widget* w = getItem(index)) removeChild(w);
}

// On an empty list this passes -1, for which getItem returns null, so nothing is removed.
void ListView::removeLastItem() { removeItem(static_cast<int>(getItems().size()) - 1); }
void ListView::removeAllItems() { removeAllChildren(); }

std::vector<Widget*> ListView::getItems() const {
    std::vector<Widget*> out;
    for (Node* n : inner_->getChildren())
        if (auto* w = dynamic_cast<Widget*>(n)) out.push_back(w);
    return out;
}

Widget* ListView::getItem(int index) const {
    std::vector<Widget*> items = getItems();
    if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
    return items[static_cast<size_t>(index)];
}

int ListView::getIndex(const Widget* item) const {
    std::vector<Widget*> items = getItems();
    auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

// ---------------------------------------------------------------- placing

void ListView::applyItemParameters() {
    bool vertical = direction_ == Direction::VERTICAL;
    Gravity_ g = Gravity_::NONE;
    switch (gravity_) {
        case Gravity::LEFT: g = Gravity_::LEFT; break;
        case Gravity::RIGHT: g = Gravity_::RIGHT; break;
        case Gravity::CENTER_HORIZONTAL: g = Gravity_::CENTER_HORIZONTAL; break;
        case Gravity::TOP: g = Gravity_::TOP; break;
        case Gravity::BOTTOM: g = Gravity_::BOTTOM; break;
        case Gravity::CENTER_VERTICAL: g = Gravity_::CENTER_VERTICAL; break;
    }
    bool first = true;
    for (Widget* w : getItems()) {
        // Each item gets a parameter of its own: one shared with others (or still held by
        // whoever made it) would carry another item's margin.
        auto* p = dynamic_cast<LinearLayoutParameter*>(w->getLayoutParameter());
        if (!p || p->getReferenceCount() > 1) {
            p = new LinearLayoutParameter();
            p->init();
            w->setLayoutParameter(p);
            // Gives up the reference that came with new. The widget must hold its own by now,
            // because p is still used below.
            p->release();
        }
        p->setGravity(g);
        float gap = first ? 0 : itemsMargin_;
        // The gap goes only on the leading side, so neighbours do not count it twice and the first
        // item touches the edge. Margins set on an item by its maker are overwritten.
        p->setMargin(vertical ? Margin(0, gap, 0, 0) : Margin(gap, 0, 0, 0));
        first = false;
    }
}

// Three items 40 high with a margin of 10 need 140. A requested height of 200 wins over that,
// while one of 100 does not. Across the scrolling direction the list's own size is used.
Size ListView::contentExtent() const {
    bool vertical = direction_ == Direction::VERTICAL;
    float along = 0;
    bool first = true;
    for (Widget* w : getItems()) {
        Size bb = w->getBoundingBox().size;
        along += (vertical ? bb.height : bb.width) + (first ? 0 : itemsMargin_);
        first = false;
    }
    if (vertical) return Size(size_.width, std::max(along, requested_.height));
    return Size(std::max(along, requested_.width), size_.height);
}

void ListView::refreshView() {
    // The guard stops a nested call, set off by the changes below, from starting the work again.
    if (refreshing_ || !inner_) return;
    refreshing_ = true;
    applyItemParameters();
    // Calls the base version on purpose: the override would store the computed extent in
    // requested_, and the container could then not shrink after items are removed.
    ScrollView::setInnerContainerSize(contentExtent());
    // Must follow the resize, since a vertical stack is measured down from the container's height.
    inner_->forceDoLayout();
    refreshing_ = false;
}

void ListView::setInnerContainerSize(const Size& size) {
    // Kept as a minimum, not an exact size: the items may make the container longer.
    requested_ = size;
    refreshView();
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    refreshView();
}

}  // namespace engine::ui
