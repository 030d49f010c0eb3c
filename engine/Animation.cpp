/*
 * Plays lists of sprite frames on a sprite and keeps such lists by name. Animate::create turns the
 * frame delays into start fractions of one loop and fixes the total duration, so frames, delay and
 * loops must be set on the Animation before that. While running, startWithTarget saves the
 * sprite's look, update turns progress into a frame index, and stop may put the saved look back.
 * Objects are reference counted: create returns them autoreleased, and each holder retains what it
 * stores.
 */
#include "engine/Animation.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {
AnimationCache* cacheInstance = nullptr;
// Measured in loops. With three equal frames the second starts at 0.3333333; a step that rounds to
// 0.333333 would still show the first frame without this slack.
constexpr float kBoundarySlack = 1e-5f;  // a step landing exactly on a frame start shows that frame
}

// ---------------------------------------------------------------- frames

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    if (!frame) return nullptr;
    auto* f = new AnimationFrame();
    frame->retain();
    f->frame_ = frame;
    f->units_ = delayUnits;
    f->autorelease();
    return f;
}

AnimationFrame::~AnimationFrame() {
    if (frame_) frame_->release();
}

// ---------------------------------------------------------------- animation

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->delayPerUnit_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

Animation::~Animation() {
    for (AnimationFrame* f : frames_) f->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    AnimationFrame* f = AnimationFrame::create(frame, 1);
    // Null frames are skipped without adding a delay unit, so they leave no gap in the timing.
    if (!f) return;
    f->retain();
    frames_.push_back(f);
    totalUnits_ += 1;
}

bool Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* t = TextureCache::getInstance()->addImage(filename);
    if (!t) return false;
    addSpriteFrame(SpriteFrame::createWithTexture(t, Rect(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh()))));
    return true;
}

// ---------------------------------------------------------------- animate

Animate* Animate::create(Animation* animation) {
    // update takes the last index as size - 1 and reads that frame, so an empty list would index
    // out of range.
    if (!animation || animation->getFrames().empty()) {
        log("Animate: an animation needs at least one frame");
        return nullptr;
    }
    auto* a = new Animate();
    a->initWithDuration(animation->getDuration() * float(animation->getLoops()));
    animation->retain();
    a->animation_ = animation;
    float at = 0, total = animation->getTotalDelayUnits();
    for (AnimationFrame* f : animation->getFrames()) {
        // Four frames of one unit each start at 0, 0.25, 0.5 and 0.75.
        a->starts_.push_back(total > 0 ? at / total : 0);
        at += f->getDelayUnits();
    }
    a->autorelease();
    return a;
}

Animate::~Animate() {
    if (originalTexture_) originalTexture_->release();
    if (animation_) animation_->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // -1 matches no frame, so update(0) below sets the first one even if it was the last shown
    // before a restart.
    current_ = -1;
    if (originalTexture_) originalTexture_->release();
    originalTexture_ = nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(target)) {
        originalTexture_ = sprite->getTexture();
        if (originalTexture_) originalTexture_->retain();
        originalRect_ = sprite->getTextureRect();
        update(0);  // the first frame shows at once, also when a repeat starts the next loop
    } else {
        log("Animate: the target is not a sprite; nothing will show");
    }
}

void Animate::stop() {
    // target_ has to be read before ActionInterval::stop, which lets go of the target.
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (sprite && animation_->getRestoreOriginalFrame() && originalTexture_) {
        sprite->setTexture(originalTexture_);
        sprite->setTextureRect(originalRect_);
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    // At t = 1 the position within the loop wraps to 0 and would pick the first frame, so the end
    // is handled apart and keeps the last.
    int index = int(starts_.size()) - 1;
    if (t < 1) {
        float loops = float(animation_->getLoops());
        // With 2 loops, t = 0.625 gives 1.25 loops, so within is 0.25. The slack can round up to
        // the next loop just before its start, leaving a tiny negative that is clamped to 0.
        float within = t * loops - std::floor(t * loops + kBoundarySlack);
        if (within < 0) within = 0;
        index = 0;
        while (index + 1 < int(starts_.size()) && starts_[size_t(index) + 1] <= within + kBoundarySlack) ++index;
    }
    if (index == current_) return;
    current_ = index;
    sprite->setSpriteFrame(animation_->getFrames()[size_t(index)]->getSpriteFrame());
}

// The copy shares the Animation and starts unplayed; the tag is not carried over.
Animate* Animate::clone() const { return create(animation_); }

// ---------------------------------------------------------------- cache

AnimationCache* AnimationCache::getInstance() {
    if (!cacheInstance) cacheInstance = new AnimationCache();
    return cacheInstance;
}

void AnimationCache::destroyInstance() {
    delete cacheInstance;
    cacheInstance = nullptr;
}

AnimationCache::~AnimationCache() {
    for (auto& [name, a] : animations_) a->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retain comes first because the same animation may already be stored under this name, and
    // removing it could drop the last reference.
    animation->retain();
    removeAnimation(name);
    animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = animations_.find(name);
    if (it == animations_.end()) return;
    // An Animate already playing this animation holds its own reference and carries on.
    it->second->release();
    animations_.erase(it);
}

}  // namespace engine
