// A clipped window onto a larger inner container. Children go into the inner container; a drag
// (on the view or on any child widget that claims the touch) moves it, clamped so the content
// never leaves a gap at either end. A drag longer than a few points cancels the press of the
// child it started on, so lifting the finger after scrolling does not click a button.
#pragma once

#include <vector>

#include "engine/ui/Layout.h"

namespace engine::ui {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    static constexpr float kDragThreshold = 5;  // points a finger moves before it scrolls

    static ScrollView* create();
    bool init() override;

    virtual void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }

    Layout* getInnerContainer() const { return inner_; }
    // Never smaller than the view; the content's top edge stays where it was.
    virtual void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);  // clamped to the scroll range
    Vec2 getInnerContainerPosition() const;
    Vec2 getMinInnerPosition() const;  // the lowest (most negative) allowed x and y

    // --- programmatic scrolling (the top is the start of a vertical list) ---
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);    // 0 = top, 100 = bottom
    void jumpToPercentHorizontal(float percent);  // 0 = left, 100 = right
    void scrollToTop(float seconds);
    void scrollToBottom(float seconds);
    void scrollBy(const Vec2& delta);  // along the allowed directions, clamped

    bool isScrolling() const { return dragging_; }

    // Children live in the inner container.
    using Layout::addChild;
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const;
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildrenWithCleanup(bool cleanup);

    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void doLayout() override {}
    std::string describe() const override { return "ScrollView"; }

    // Called by the inner container when its child widgets change.
    virtual void onInnerContentChanged() {}

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onSizeChanged() override;
    void handleDrag(TouchEventType event, Widget* sender, Touch* touch);
    void moveInner(const Vec2& position, float seconds);

    Layout* inner_ = nullptr;
    Direction direction_ = Direction::VERTICAL;
    float viewHeight_ = 0;  // the view height the inner container was last placed for
    bool dragging_ = false;
    Vec2 dragStart_;
    // A move reaches the view twice when a non-swallowing child claimed it too; scroll once.
    const Touch* lastTouch_ = nullptr;
    Vec2 lastMove_;
};

}  // namespace engine::ui
