#include "kit/ActivityIndicator.h"

#include <string>

#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace {

constexpr int kFrameCount = 8;
constexpr float kSecondsPerFrame = 0.1f;

}  // namespace

ActivityIndicator* ActivityIndicator::create() { return engine::createWithInit<ActivityIndicator>(); }

bool ActivityIndicator::init() {
    auto* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("loading1.plist");
    // Without its sheet (logged by the engine) the indicator still works, showing nothing, so the
    // screens that start and stop it need no special case.
    if (!initWithFile("loading1.png", 1) && !engine::Node::init()) return false;

    indicatorSprite = engine::Sprite::createWithSpriteFrameName("loading0.png");
    if (!indicatorSprite) indicatorSprite = engine::Sprite::create();  // missing sheet: logged, shows nothing
    engine::Size win = engine::Director::getInstance()->getWinSize();
    indicatorSprite->setPosition(engine::Vec2(win.width / 2, win.height / 2));
    addChild(indicatorSprite);

    for (int i = 0; i < kFrameCount; ++i) {
        engine::SpriteFrame* frame = cache->getSpriteFrameByName("loading" + std::to_string(i) + ".png");
        if (!frame) continue;
        frame->retain();
        frames.push_back(frame);
    }
    return true;
}

ActivityIndicator::~ActivityIndicator() {
    for (engine::SpriteFrame* frame : frames) frame->release();
}

void ActivityIndicator::startAnimating() {
    if (animating) return;
    animating = true;
    indicatorSprite->setVisible(true);
    if (frames.empty()) return;  // no sheet: nothing to play
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, kSecondsPerFrame);
    engine::Animate* animate = engine::Animate::create(animation);
    if (animate) indicatorSprite->runAction(engine::RepeatForever::create(animate));
}

void ActivityIndicator::stopAnimating() {
    if (!animating) return;
    animating = false;
    indicatorSprite->stopAllActions();
    updateVisibility();
}

void ActivityIndicator::setHidesWhenStopped(bool hides) {
    hidesWhenStopped = hides;
    updateVisibility();
}

void ActivityIndicator::updateVisibility() {
    if (hidesWhenStopped && !animating) indicatorSprite->setVisible(false);
}

void ActivityIndicator::setPosition(const engine::Vec2& position) {
    if (indicatorSprite) indicatorSprite->setPosition(position);
}

void ActivityIndicator::onEnter() {
    engine::SpriteBatchNode::onEnter();
    updateVisibility();
}
