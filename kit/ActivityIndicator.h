// The spinning loading indicator screens put on their dimmed overlays during long operations.
// A batch node over the "loading1" sheet whose one child sprite plays the eight frames
// "loading0.png" .. "loading7.png" at 0.1 s per frame while animating.
#pragma once

#include <vector>

#include "engine/SpriteBatchNode.h"

namespace engine {
class Sprite;
class SpriteFrame;
}  // namespace engine

class ActivityIndicator : public engine::SpriteBatchNode {
public:
    static ActivityIndicator* create();
    bool init() override;
    ~ActivityIndicator() override;

    void startAnimating();  // nothing when already animating
    void stopAnimating();   // nothing unless animating
    bool isAnimating() const { return animating; }
    bool getHidesWhenStopped() const { return hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    // Placing the indicator moves its sprite; the batch node itself stays where it is.
    using engine::SpriteBatchNode::setPosition;
    void setPosition(const engine::Vec2& position) override;
    void onEnter() override;  // a stopped indicator is invisible from the start

    engine::Sprite* getIndicatorSprite() const { return indicatorSprite; }
    std::string describe() const override { return "ActivityIndicator"; }

private:
    void updateVisibility();

    bool animating = false;
    bool hidesWhenStopped = true;
    engine::Sprite* indicatorSprite = nullptr;   // a child
    std::vector<engine::SpriteFrame*> frames;    // retained
};
