/*
 * Keeps the thumb, the two sliding backgrounds and the on/off state in step. Every placement goes
 * through placeThumb(), which derives all three positions from one x value. A drag changes just
 * that position; the state is settled on release by changeByUser(), which snaps the thumb to an
 * end and reports if the state differs. Drawing is done by hand in visit() because the mask clips
 * the backgrounds but not the thumb.
 */
#include "engine/ui/Switch.h"

#include <algorithm>

#include "engine/Renderer.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Scale9Image.h"

namespace engine::ui {

Switch* Switch::create(const std::string& mask, const std::string& on, const std::string& off,
                       const std::string& thumb) {
    return createWithInit<Switch>(mask, on, off, thumb);
}

bool Switch::init() {
    if (!Widget::init()) return false;
    mask_ = Scale9Image::create();
    onImage_ = Scale9Image::create();
    offImage_ = Scale9Image::create();
    thumb_ = Scale9Image::create();
    for (Scale9Image* i : {mask_, onImage_, offImage_, thumb_}) addRenderer(i);
    setTouchEnabled(true);
    return true;
}

bool Switch::init(const std::string& mask, const std::string& on, const std::string& off, const std::string& thumb) {
    if (!init()) return false;
    mask_->loadTexture(mask);
    onImage_->loadTexture(on);
    offImage_->loadTexture(off);
    thumb_->loadTexture(thumb);
    // The thumb needs its size before onSizeChanged() runs, since the ends of its travel are
    // computed from its width.
    for (Scale9Image* i : {mask_, onImage_, offImage_, thumb_}) i->setContentSize(i->getOriginalSize());
    adaptSizeToRenderer();
    onSizeChanged();
    return true;
}

Size Switch::getVirtualRendererSize() const { return mask_ ? mask_->getOriginalSize() : Size::ZERO; }

// ---------------------------------------------------------------- state

float Switch::thumbMin() const { return thumb_->getContentSize().width / 2; }
// A switch 100 wide with a thumb of 20 lets the centre travel from 10 to 90. If the thumb is wider
// than the switch, both ends coincide, which keeps the clamp range valid.
float Switch::thumbMax() const { return std::max(thumbMin(), size_.width - thumb_->getContentSize().width / 2); }

void Switch::placeThumb(float x) {
    thumbX_ = std::clamp(x, thumbMin(), thumbMax());
    float midY = size_.height / 2;
    thumb_->setPosition(Vec2(thumbX_, midY));
    // Each picture is the whole body of its state and slides with the thumb: the "on" picture
    // fills the switch when the thumb is at the right end, the "off" picture when it is at the left.
    float centre = size_.width / 2;
    // With those sizes, x = 90 puts the "on" picture at 50 and the "off" picture at 130. At x = 50
    // they sit at 10 and 90, so pictures 100 wide overlap from 40 to 60, right under the thumb.
    onImage_->setPosition(Vec2(centre + (thumbX_ - thumbMax()), midY));
    offImage_->setPosition(Vec2(centre + (thumbX_ - thumbMin()), midY));
}

void Switch::onSizeChanged() {
    if (!mask_) return;
    mask_->setContentSize(size_);
    mask_->setPosition(Vec2(size_.width / 2, size_.height / 2));
    placeThumb(on_ ? thumbMax() : thumbMin());
}

void Switch::setOn(bool on) {
    on_ = on;
    placeThumb(on ? thumbMax() : thumbMin());
}

void Switch::changeByUser(bool on) {
    // Compared before setOn() overwrites the state. setOn() runs even without a change, because a
    // short drag that ends on the same side must still snap the thumb back.
    bool changed = on != on_;
    setOn(on);
    if (!changed) return;
    if (Callback cb = callback_) cb(this, EventType::VALUE_CHANGED);
}

// ---------------------------------------------------------------- touch

bool Switch::onTouchBegan(Touch* touch, Event* event) {
    dragged_ = false;
    return Widget::onTouchBegan(touch, event);
}

void Switch::onTouchMoved(Touch* touch, Event* event) {
    Widget::onTouchMoved(touch, event);
    if (!gestureLive()) return;
    // Small finger movements still count as a tap. After the threshold is passed once, the thumb
    // follows the finger even back near its start.
    if (!dragged_ && (touch->getLocation() - touch->getStartLocation()).length() <= ScrollView::kDragThreshold) return;
    dragged_ = true;
    placeThumb(convertToNodeSpace(touch->getLocation()).x);
}

void Switch::onTouchEnded(Touch* touch, Event* event) {
    // Both flags are read before the base handler ends the gesture, and the switch is retained in
    // case a listener releases it.
    bool live = gestureLive();
    bool wasPressed = highlighted_;
    retain();
    Widget::onTouchEnded(touch, event);
    if (live && dragged_) {
        // A drag is judged by where the thumb is, not by the old state: on a switch 100 wide, 60
        // turns it on and exactly 50 turns it off. A drag takes precedence over a tap, so it does
        // not also flip the switch.
        changeByUser(thumbX_ > size_.width / 2);
    } else if (live && wasPressed) {
        changeByUser(!on_);
    }
    release();
}

// ---------------------------------------------------------------- drawing

void Switch::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    // Without a mask texture the backgrounds are drawn unclipped, and popClip() is skipped to
    // match the stencil that was not begun.
    bool masked = mask_->hasTexture();
    if (masked) {
        renderer.beginStencil(0.5f, false);  // the mask's opaque pixels
        mask_->visit(renderer, world);
        renderer.endStencil();
    }
    onImage_->visit(renderer, world);
    offImage_->visit(renderer, world);
    if (masked) renderer.popClip();
    // Drawn after the clip is removed, so the thumb can extend beyond the mask's outline; other
    // children come on top of it.
    thumb_->visit(renderer, world);
    for (Node* c : children_) c->visit(renderer, world);
}

}  // namespace engine::ui
