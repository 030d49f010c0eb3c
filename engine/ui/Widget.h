// The base of every widget: touch handling (hit test on the widget's own rectangle, whatever its
// rotation and scale), the began / moved / ended / cancelled callbacks, click callbacks,
// enabled / bright / highlighted states, layout parameters, and the widget's own drawn parts
// ("renderers": images and texts that are not children, so tags, names and child counts of the
// scene's own children stay as the scene made them).
//
// Touches arrive through one EventListenerTouchOneByOne per touch-enabled widget, registered with
// scene-graph priority, so the front-most widget under the finger gets the touch first.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Node.h"

namespace engine::ui {

class LayoutParameter;

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED, CANCELLED = CANCELED };
    enum class BrightStyle { NONE, NORMAL, HIGHLIGHT };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    // --- touch ---
    void setTouchEnabled(bool enabled);          // widgets start without touch; buttons with it
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);        // default true: a claimed touch stops here
    bool isSwallowTouches() const { return swallowTouches_; }
    void setPropagateTouchEvents(bool p) { propagateTouchEvents_ = p; }  // tell scrolling parents
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }
    void addTouchEventListener(const TouchCallback& callback) { touchCallback_ = callback; }
    template <typename T>
    void addTouchEventListener(T* target, void (T::*handler)(Ref*, TouchEventType)) {
        touchCallback_ = [target, handler](Ref* s, TouchEventType e) { (target->*handler)(s, e); };
    }
    void addClickEventListener(const ClickCallback& callback) { clickCallback_ = callback; }
    // True when the world point lies on the widget (its rectangle, transformed as drawn).
    virtual bool hitTest(const Vec2& worldPoint) const;
    // True when the widget could take a touch at the point: visible and enabled up the tree, touch
    // enabled, hit, and inside every clipping ancestor.
    bool canTakeTouchAt(const Vec2& worldPoint) const;
    const Vec2& getTouchBeganPosition() const { return touchBegan_; }
    const Vec2& getTouchMovePosition() const { return touchMoved_; }
    const Vec2& getTouchEndPosition() const { return touchEnded_; }

    // --- states ---
    virtual void setEnabled(bool enabled);  // a disabled widget takes no touch (and looks disabled)
    bool isEnabled() const { return enabled_; }
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    void setHighlighted(bool highlighted);  // pressed look while a touch holds it
    bool isHighlighted() const { return highlighted_; }

    // --- size ---
    // With "ignore" on, the size follows the widget's image or text; setContentSize turns it off.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    void setContentSize(const Size& size) override;
    void setSize(const Size& size) { setContentSize(size); }
    virtual Size getVirtualRendererSize() const { return getContentSize(); }
    Vec2 getWorldPosition() const { return convertToWorldSpace(getAnchorPointInPoints()); }

    // --- layout ---
    void setLayoutParameter(LayoutParameter* parameter);  // retained; null removes it
    LayoutParameter* getLayoutParameter() const { return layoutParameter_; }

    // Geometry setters tell a parent layout to place its children again.
    void setScaleX(float sx) override;
    void setScaleY(float sy) override;
    void setRotation(float degrees) override;
    void setAnchorPoint(const Vec2& a) override;

    // --- look: opacity and colour reach the widget's renderers as well as its children ---
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    std::string describe() const override { return "Widget"; }

    // A scrolling ancestor sees the touches its children claim, so a drag that starts on a button
    // in a list still scrolls the list. The default passes the event on up the tree.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

    // The text the widget shows (a button's title, a text, a field's text or placeholder); tree
    // dumps and scripted "tap-text" read it.
    virtual std::string getShownText() const { return {}; }

    // True for containers that clip their children to their rectangle (touches outside miss them).
    virtual bool clipsChildren() const { return false; }

    // The drawn parts of the widget, in drawing order (tests and tree dumps read them).
    const std::vector<Node*>& getRenderers() const { return renderers_; }

protected:
    // --- touch handlers (the listener calls these) ---
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    void pushDownEvent();
    void moveEvent();
    bool gestureLive() const { return touchEnabled_ && enabled_; }
    void applyPendingSwallow();
    void releaseUpEvent();
    void cancelUpEvent();

    // --- hooks for subclasses ---
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void onSizeChanged() {}  // the content size changed; lay the renderers out again
    // A child widget's size, scale, rotation, anchor or layout parameter changed.
    virtual void onChildGeometryChanged(Widget*) {}
    void onContentSizeChanged() override;
    void notifyParentLayout();
    // Sets the size from the renderer when "ignore" is on (without turning "ignore" off).
    void adaptSizeToRenderer();

    // --- renderers (owned, drawn before the children, not part of the child list) ---
    void addRenderer(Node* renderer);
    void removeRenderer(Node* renderer);

    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool propagateTouchEvents_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool ignoreSize_ = true;
    BrightStyle brightStyle_ = BrightStyle::NONE;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    // Made on the first setTouchEnabled(true) and kept for the widget's life: switching touch off
    // inside a handler must not hand the running touch to the widget behind.
    EventListenerTouchOneByOne* listener_ = nullptr;
    bool inGesture_ = false;        // a touch this widget claimed is still down
    int pendingSwallow_ = -1;       // swallow change made during a gesture, applied when it ends
    LayoutParameter* layoutParameter_ = nullptr;
    std::vector<Node*> renderers_;

private:
    void updateBrightStyle();
    bool ancestorsVisibleAndEnabled() const;
    bool insideClippingAncestors(const Vec2& worldPoint) const;
};

}  // namespace engine::ui
