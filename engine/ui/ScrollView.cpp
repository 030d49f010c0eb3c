/*
 * Moves an inner container behind a fixed view and forwards the child-related calls to it. Touches
 * arrive either directly or through interceptTouchEvent() from a child, and both routes end in
 * handleDrag(), which scrolls by way of scrollBy(). Positions are those of the inner container's
 * bottom left corner, so they run from a negative minimum up to 0. Changes to the content call
 * onInnerContentChanged(), where a subclass can arrange its items again.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/Action.h"

namespace engine::ui {

namespace {
// The inner container tells its scroll view when the widgets in it change.
class InnerContainer : public Layout {
public:
    static InnerContainer* create() { return createWithInit<InnerContainer>(); }
    std::string describe() const override { return "InnerContainer"; }

protected:
    void onChildGeometryChanged(Widget* child) override {
        Layout::onChildGeometryChanged(child);
        // The parent is checked by cast because the container may be without a scroll view as its
        // parent; the base class handles the change first.
        if (auto* s = dynamic_cast<ScrollView*>(parent_)) s->onInnerContentChanged();
    }
};
}  // namespace

ScrollView* ScrollView::create() { return createWithInit<ScrollView>(); }

bool ScrollView::init() {
    if (!Layout::init()) return false;
    inner_ = InnerContainer::create();
    // The qualified call attaches the container to the view itself; the overridden addChild()
    // would send it to inner_, that is, into itself.
    Node::addChild(inner_, 1);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

// ---------------------------------------------------------------- children

void ScrollView::addChild(Node* child, int z) {
    if (child == inner_) return;
    inner_->addChild(child, z);
    onInnerContentChanged();
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child == inner_) return;
    inner_->removeChild(child, cleanup);
    onInnerContentChanged();
}

void ScrollView::removeAllChildren() {
    inner_->removeAllChildren();
    onInnerContentChanged();
}

const std::vector<Node*>& ScrollView::getChildren() const { return inner_->getChildren(); }
size_t ScrollView::getChildrenCount() const { return inner_->getChildrenCount(); }
Node* ScrollView::getChildByTag(int tag) const { return inner_->getChildByTag(tag); }
Node* ScrollView::getChildByName(const std::string& name) const { return inner_->getChildByName(name); }

void ScrollView::removeChildByTag(int tag, bool cleanup) {
    // Goes through removeChild() so that the content-changed notice is sent as well; an unknown
    // tag does nothing.
    if (Node* n = inner_->getChildByTag(tag)) removeChild(n, cleanup);
}

void ScrollView::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* n = inner_->getChildByName(name)) removeChild(n, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    inner_->removeAllChildrenWithCleanup(cleanup);
    onInnerContentChanged();
}

// ---------------------------------------------------------------- geometry

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

void ScrollView::setInnerContainerSize(const Size& size) {
    // With a view 100 high and content 300 high at y = -150, the view is scrolled 50 below the
    // top. Growing the content to 500 gives 100 + 50 - 500 = -350, still 50 below the top. The
    // distance has to be measured before the container is resized and viewHeight_ is updated.
    Size s(std::max(size.width, size_.width), std::max(size.height, size_.height));
    // Keep the content's top edge as far from the view's top as it was (the view may have changed).
    float fromTop = inner_->getPositionY() + inner_->getContentSize().height - viewHeight_;
    inner_->setContentSize(s);
    viewHeight_ = size_.height;
    setInnerContainerPosition(Vec2(inner_->getPositionX(), size_.height + fromTop - s.height));
}

Vec2 ScrollView::getMinInnerPosition() const {
    const Size& in = inner_->getContentSize();
    // A view of 100 over content of 300 gives -200, where y = -200 shows the top and y = 0 the
    // bottom. Content that fits gives 0, which pins it in place and keeps the lower clamp bound
    // from exceeding the upper one.
    return {std::min(0.0f, size_.width - in.width), std::min(0.0f, size_.height - in.height)};
}

void ScrollView::setInnerContainerPosition(const Vec2& p) {
    Vec2 lo = getMinInnerPosition();
    inner_->setPosition(Vec2(std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f)));
}

Vec2 ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // The size can change before init() has created the container. Passing the current content
    // size lets the container grow to fill a larger view and re-anchors its top edge.
    if (!inner_) return;
    setInnerContainerSize(inner_->getContentSize());
}

// ---------------------------------------------------------------- programmatic scrolling

void ScrollView::moveInner(const Vec2& p, float seconds) {
    Vec2 lo = getMinInnerPosition();
    Vec2 target(std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f));
    // A scroll still in progress is stopped first, or it would go on moving the container away
    // from the new target. The target is clamped beforehand because MoveTo sets positions without
    // passing through the clamp here.
    inner_->stopAllActions();
    if (seconds <= 0) {
        inner_->setPosition(target);
    } else {
        inner_->runAction(MoveTo::create(seconds, target));
    }
}

void ScrollView::jumpToTop() { moveInner(Vec2(inner_->getPositionX(), getMinInnerPosition().y), 0); }
void ScrollView::jumpToBottom() { moveInner(Vec2(inner_->getPositionX(), 0), 0); }
void ScrollView::jumpToLeft() { moveInner(Vec2(0, inner_->getPositionY()), 0); }
void ScrollView::jumpToRight() { moveInner(Vec2(getMinInnerPosition().x, inner_->getPositionY()), 0); }
void ScrollView::scrollToTop(float s) { moveInner(Vec2(inner_->getPositionX(), getMinInnerPosition().y), s); }
void ScrollView::scrollToBottom(float s) { moveInner(Vec2(inner_->getPositionX(), 0), s); }

void ScrollView::jumpToPercentVertical(float percent) {
    float t = std::clamp(percent, 0.0f, 100.0f) / 100;
    // The vertical range is reversed since the top is the minimum: with a minimum of -200, 25
    // percent gives -150. Horizontally, 25 percent of the same range gives -50.
    moveInner(Vec2(inner_->getPositionX(), getMinInnerPosition().y * (1 - t)), 0);
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    float t = std::clamp(percent, 0.0f, 100.0f) / 100;
    moveInner(Vec2(getMinInnerPosition().x * t, inner_->getPositionY()), 0);
}

void ScrollView::scrollBy(const Vec2& delta) {
    bool h = direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH;
    bool v = direction_ == Direction::VERTICAL || direction_ == Direction::BOTH;
    // A drag takes over from a running scroll animation; movement along a direction that is not
    // enabled is dropped.
    inner_->stopAllActions();
    setInnerContainerPosition(inner_->getPosition() + Vec2(h ? delta.x : 0, v ? delta.y : 0));
}

// ---------------------------------------------------------------- dragging

void ScrollView::handleDrag(TouchEventType event, Widget* sender, Touch* touch) {
    switch (event) {
        case TouchEventType::BEGAN:
            dragging_ = false;
            dragStart_ = touch->getLocation();
            // Forgetting the last touch keeps the first move of a new gesture from being taken for
            // a repeat of the previous one.
            lastTouch_ = nullptr;
            break;
        case TouchEventType::MOVED:
            if (touch == lastTouch_ && touch->getLocation() == lastMove_) break;
            lastTouch_ = touch;
            lastMove_ = touch->getLocation();
            // The distance must exceed the threshold, so a move of (3, 4), exactly 5 long, does
            // not scroll yet. Once set, dragging_ holds until the touch ends, even if the finger
            // returns to its start.
            if (!dragging_ && (touch->getLocation() - dragStart_).length() > kDragThreshold) dragging_ = true;
            if (!dragging_) break;
            // Widgets such as RadioButton and Switch check highlighted_ on release, so clearing it
            // here turns the press into a scroll instead of a tap.
            if (sender != this) sender->setHighlighted(false);
            scrollBy(touch->getDelta());
            break;
        default:
            dragging_ = false;
            lastTouch_ = nullptr;
            break;
    }
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    handleDrag(event, sender, touch);
    Layout::interceptTouchEvent(event, sender, touch);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    bool claimed = Layout::onTouchBegan(touch, event);
    // A touch the base class refuses must not reset the state of a drag already under way.
    if (claimed) handleDrag(TouchEventType::BEGAN, this, touch);
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    handleDrag(TouchEventType::MOVED, this, touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    // The base class runs first, so isScrolling() still tells whether this gesture scrolled while
    // its handlers run; the drag state is cleared afterwards.
    Layout::onTouchEnded(touch, event);
    handleDrag(TouchEventType::ENDED, this, touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    handleDrag(TouchEventType::CANCELED, this, touch);
}

}  // namespace engine::ui
