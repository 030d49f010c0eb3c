/*
 * Shows a sprite's picture in part and animates how much of it shows. draw picks nothing, the
 * whole picture, a radial wedge or a bar; the last two push a clip, paint the full picture through
 * drawSprite and pop the clip. The sprite is read for its texture, colours and flips; its own draw
 * is not called. The two actions change the percentage through setPercentage, so its clamp holds
 * for them too.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace engine {

namespace {
constexpr int kArcSteps = 36;  // points on a full sweep; the clip edge is straight between them
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return createWithInit<ProgressTimer>(sprite); }

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

bool ProgressTimer::init(Sprite* sprite) {
    Node::init();
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSprite(sprite);
    return true;
}

void ProgressTimer::setPercentage(float percent) { percentage_ = std::clamp(percent, 0.f, 100.f); }

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    if (sprite) sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite_ ? sprite_->getContentSize() : Size::ZERO);
}

void ProgressTimer::setMidpoint(const Vec2& m) {
    midpoint_ = Vec2(std::clamp(m.x, 0.f, 1.f), std::clamp(m.y, 0.f, 1.f));
}

// The sprite's picture over the timer's content box, in the timer's colour and opacity.
void ProgressTimer::drawSprite(Renderer& renderer, const AffineTransform& xf) {
    Texture2D* texture = sprite_->getTexture();
    if (!texture) return;
    const Color3B& own = getDisplayedColor();
    const Color3B& sc = sprite_->getColor();
    // Two 0..255 values multiply to at most 65025 (255 * 255), so 255 and 128 give about 0.5.
    Color4F tint(own.r * sc.r / 65025.f, own.g * sc.g / 65025.f, own.b * sc.b / 65025.f,
                 getDisplayedOpacity() * sprite_->getOpacity() / 65025.f);
    renderer.drawImage(texture, sprite_->getTextureRect(), Rect(Vec2::ZERO, size_), xf, tint, sprite_->isFlippedX(),
                       sprite_->isFlippedY());
}

void ProgressTimer::drawRadial(Renderer& renderer, const AffineTransform& xf) {
    Vec2 centre(midpoint_.x * size_.width, midpoint_.y * size_.height);
    float reach = 2 * (size_.width + size_.height);  // past every corner
    float sweep = float(2 * M_PI) * percentage_ / 100.f;
    // One step covers at most 10 degrees: 25 percent sweeps 90 degrees in 9 steps, and the polygon
    // has 11 points with the centre.
    int steps = std::max(1, int(std::ceil(kArcSteps * percentage_ / 100.f)));
    Vec2 pts[kArcSteps + 2];
    pts[0] = centre;
    for (int i = 0; i <= steps; ++i) {
        float a = sweep * float(i) / float(steps);
        // Sine for x and cosine for y start the sweep straight up and turn it clockwise; negating
        // dx mirrors it.
        float dx = std::sin(a) * reach;
        pts[i + 1] = centre + Vec2(reverse_ ? -dx : dx, std::cos(a) * reach);
    }
    renderer.pushClipPolygon(pts, size_t(steps) + 2, xf);
    drawSprite(renderer, xf);
    renderer.popClip();
}

void ProgressTimer::drawBar(Renderer& renderer, const AffineTransform& xf) {
    float alpha = percentage_ / 100.f;
    // At a change rate of 1 an axis scales with the percentage, at 0 it stays full. Rate (1, 0),
    // midpoint (0, 0.5) and 25 percent give grow (0.25, 1), so a 200 x 20 box is clipped to its
    // left 50 x 20.
    Vec2 grow((1 - barChangeRate_.x) + alpha * barChangeRate_.x, (1 - barChangeRate_.y) + alpha * barChangeRate_.y);
    Vec2 lo(midpoint_.x * (1 - grow.x), midpoint_.y * (1 - grow.y));
    Vec2 hi(midpoint_.x + grow.x * (1 - midpoint_.x), midpoint_.y + grow.y * (1 - midpoint_.y));
    Rect clip(lo.x * size_.width, lo.y * size_.height, (hi.x - lo.x) * size_.width, (hi.y - lo.y) * size_.height);
    renderer.pushClipRect(clip, xf);
    drawSprite(renderer, xf);
    renderer.popClip();
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& xf) {
    if (!sprite_ || percentage_ <= 0) return;
    if (percentage_ >= 100) {
        drawSprite(renderer, xf);
        return;
    }
    if (type_ == Type::RADIAL) drawRadial(renderer, xf);
    else drawBar(renderer, xf);
}

// ---------------------------------------------------------------- actions

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = new ProgressTo();
    a->initWithDuration(duration);
    a->to_ = percent;
    a->autorelease();
    return a;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start value is read when the action starts, not when it is created, so clone leaves it
    // out. On another kind of node update has no effect.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) from_ = timer->getPercentage();
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::clone() const { return create(duration_, to_); }

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* a = new ProgressFromTo();
    a->initWithDuration(duration);
    a->from_ = fromPercent;
    a->to_ = toPercent;
    a->autorelease();
    return a;
}

void ProgressFromTo::update(float t) {
    // Both ends are fixed at creation, so the timer's current percentage plays no part.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::clone() const { return create(duration_, from_, to_); }

}  // namespace engine
