/*
 * Turns touches into press states and callbacks, and keeps a widget's size, layout and drawn parts
 * in step. A claimed touch runs from onTouchBegan to onTouchEnded or onTouchCancelled, telling
 * parent widgets before the widget's own callback at each step. Size changes reach onSizeChanged,
 * where subclasses lay out their renderers, and then the parent layout. Renderers are retained
 * here and are not children, so opacity, colour and drawing are passed to them explicitly.
 */
#include "engine/ui/Widget.h"

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/ui/LayoutParameter.h"

namespace engine::ui {

Widget* Widget::create() { return createWithInit<Widget>(); }

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

Widget::~Widget() {
    // Gives back the references taken in addRenderer, setLayoutParameter and setTouchEnabled.
    for (Node* r : renderers_) r->release();
    if (layoutParameter_) layoutParameter_->release();
    if (listener_) listener_->release();
}

// ---------------------------------------------------------------- touch

void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    // Switching off only clears the flag, which canTakeTouchAt and gestureLive check; the listener
    // stays registered.
    if (!enabled || listener_) return;
    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(swallowTouches_);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (inGesture_) {
        // Repeated changes during one gesture overwrite each other, so the last one counts.
        pendingSwallow_ = swallow ? 1 : 0;  // the running touch keeps the rule it started with
        return;
    }
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::applyPendingSwallow() {
    inGesture_ = false;
    // A value of -1 means that nothing changed during the gesture.
    if (pendingSwallow_ >= 0 && listener_) listener_->setSwallowTouches(pendingSwallow_ == 1);
    pendingSwallow_ = -1;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Working in the widget's own space undoes its rotation and scale, so a plain rectangle from
    // the origin is enough.
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, size_.width, size_.height).containsPoint(p);
}

bool Widget::ancestorsVisibleAndEnabled() const {
    // Starts at the widget itself. Plain nodes can only block by being invisible, since enabled is
    // a widget state.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        auto* w = dynamic_cast<const Widget*>(n);
        if (w && !w->isEnabled()) return false;
    }
    return true;
}

bool Widget::insideClippingAncestors(const Vec2& worldPoint) const {
    // Starts at the parent, because the widget's own clipping affects only its children.
    for (const Node* n = parent_; n; n = n->getParent()) {
        auto* w = dynamic_cast<const Widget*>(n);
        if (w && w->clipsChildren() && !w->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::canTakeTouchAt(const Vec2& worldPoint) const {
    return touchEnabled_ && ancestorsVisibleAndEnabled() && hitTest(worldPoint) &&
           insideClippingAncestors(worldPoint);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    // Recorded even when the touch is then refused.
    touchBegan_ = touch->getLocation();
    if (!canTakeTouchAt(touchBegan_)) return false;
    inGesture_ = true;
    setHighlighted(true);
    // A handler may remove the widget from its parent; this reference keeps it alive until the
    // method is done.
    retain();
    propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    release();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    touchMoved_ = touch->getLocation();
    if (!gestureLive()) return;
    retain();
    // Sliding off the widget clears the pressed look and sliding back restores it, so the last
    // move decides whether the release counts as a click.
    setHighlighted(hitTest(touchMoved_) && insideClippingAncestors(touchMoved_));
    propagateTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
    release();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    touchEnded_ = touch->getLocation();
    retain();
    if (gestureLive()) {
        propagateTouchEvent(TouchEventType::ENDED, this, touch);
        // Read after the parents were told, so an ancestor that clears the highlight in
        // interceptTouchEvent turns this release into a cancel.
        bool pressed = highlighted_;
        setHighlighted(false);
        if (pressed) {
            releaseUpEvent();
        } else {
            cancelUpEvent();
        }
    } else {
        // Touch or the widget was switched off during the gesture, so only the pressed look is
        // cleared and no callback runs.
        setHighlighted(false);
    }
    // Comes after the callbacks, so a swallow change made inside them is applied too.
    applyPendingSwallow();
    release();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    touchEnded_ = touch->getLocation();
    retain();
    setHighlighted(false);
    if (gestureLive()) {
        propagateTouchEvent(TouchEventType::CANCELED, this, touch);
        cancelUpEvent();
    }
    applyPendingSwallow();
    release();
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    if (!propagateTouchEvents_) return;
    // The climb ends at a parent that is not a widget or at a widget with propagation off. An
    // override of interceptTouchEvent that does not pass the event on ends it as well.
    if (auto* p = dynamic_cast<Widget*>(parent_)) p->interceptTouchEvent(event, sender, touch);
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    // The sender stays the widget that was touched, however far up the event goes.
    propagateTouchEvent(event, sender, touch);
}

// Handlers get copies of the callbacks: a handler may replace its own callback while it runs.
void Widget::pushDownEvent() {
    if (TouchCallback cb = touchCallback_) cb(this, TouchEventType::BEGAN);
}

void Widget::moveEvent() {
    if (TouchCallback cb = touchCallback_) cb(this, TouchEventType::MOVED);
}

void Widget::releaseUpEvent() {
    if (TouchCallback cb = touchCallback_) cb(this, TouchEventType::ENDED);
    // The click follows the ENDED callback, and its copy is taken only then, so a click callback
    // set by the ENDED handler is the one that runs.
    if (ClickCallback cb = clickCallback_) cb(this);
}

void Widget::cancelUpEvent() {
    if (TouchCallback cb = touchCallback_) cb(this, TouchEventType::CANCELED);
}

// ---------------------------------------------------------------- states

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    if (bright) {
        // Forgetting the last style makes updateBrightStyle call its hook even if the style equals
        // the one shown before disabling.
        brightStyle_ = BrightStyle::NONE;
        updateBrightStyle();
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    // While not bright, only the flag changes; setBright(true) later shows the matching look.
    if (bright_) updateBrightStyle();
}

void Widget::updateBrightStyle() {
    BrightStyle wanted = highlighted_ ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL;
    if (wanted == brightStyle_) return;
    // Stored before the hook runs, so a nested call for the same style returns early.
    brightStyle_ = wanted;
    if (wanted == BrightStyle::HIGHLIGHT) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

// ---------------------------------------------------------------- size and layout

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    if (ignore) {
        adaptSizeToRenderer();
    } else {
        onSizeChanged();
    }
}

void Widget::setContentSize(const Size& size) {
    ignoreSize_ = false;
    // Compared before the base call overwrites size_.
    bool same = size == size_;
    Node::setContentSize(size);
    // An unchanged size still needs a layout because ignoreSize_ may just have been turned off: a
    // text that measured 80 by 20 and is now given 80 by 20 must become a fixed box.
    if (same) onSizeChanged();
}

void Widget::adaptSizeToRenderer() {
    if (!ignoreSize_) return;
    Size s = getVirtualRendererSize();
    if (s == size_) {
        // The size may match while the renderer is new, so it still has to be placed.
        onSizeChanged();
        return;
    }
    // Uses the Node version because Widget::setContentSize would turn ignoreSize_ off.
    Node::setContentSize(s);
}

void Widget::onContentSizeChanged() {
    // The widget's own parts are laid out before the parent places it.
    onSizeChanged();
    notifyParentLayout();
}

void Widget::notifyParentLayout() {
    if (auto* p = dynamic_cast<Widget*>(parent_)) p->onChildGeometryChanged(this);
}

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    if (parameter == layoutParameter_) return;
    // The new parameter is retained before the old one is released. Null is allowed and just drops
    // the old one.
    if (parameter) parameter->retain();
    if (layoutParameter_) layoutParameter_->release();
    layoutParameter_ = parameter;
    notifyParentLayout();
}

void Widget::setScaleX(float sx) {
    // The base stores the value first so that the parent layout reads the new geometry. The other
    // geometry setters keep the same order.
    Node::setScaleX(sx);
    notifyParentLayout();
}

void Widget::setScaleY(float sy) {
    Node::setScaleY(sy);
    notifyParentLayout();
}

void Widget::setRotation(float degrees) {
    Node::setRotation(degrees);
    notifyParentLayout();
}

void Widget::setAnchorPoint(const Vec2& a) {
    Node::setAnchorPoint(a);
    notifyParentLayout();
}

// ---------------------------------------------------------------- look and drawing

void Widget::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    // Uses the value the base call has just computed.
    for (Node* r : renderers_) r->updateDisplayedOpacity(displayedOpacity_);
}

void Widget::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    for (Node* r : renderers_) r->updateDisplayedColor(displayedColor_);
}

void Widget::addRenderer(Node* renderer) {
    if (!renderer) return;
    renderer->retain();
    renderers_.push_back(renderer);
    // Brings a renderer added later up to the widget's current opacity and colour without waiting
    // for the next update.
    renderer->updateDisplayedOpacity(displayedOpacity_);
    renderer->updateDisplayedColor(displayedColor_);
}

void Widget::removeRenderer(Node* renderer) {
    for (auto it = renderers_.begin(); it != renderers_.end(); ++it) {
        if (*it != renderer) continue;
        renderers_.erase(it);
        // May destroy the renderer, so callers must not use the pointer afterwards. A pointer not
        // in the list is left alone.
        renderer->release();
        return;
    }
}

void Widget::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    draw(renderer, world);
    for (Node* r : renderers_) r->visit(renderer, world);
    // Decided once, so that the push and the pop stay paired. The clip starts after the renderers,
    // leaving the widget's own parts unclipped.
    bool clip = clipsChildren() && !children_.empty();
    if (clip) renderer.pushClipRect(Rect(0, 0, size_.width, size_.height), world);
    for (Node* c : children_) c->visit(renderer, world);
    if (clip) renderer.popClip();
}

}  // namespace engine::ui
