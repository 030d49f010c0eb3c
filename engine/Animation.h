// Frame animations: an Animation is a list of sprite frames, each shown for a number of delay
// units; Animate plays one on a sprite over stepped time. AnimationCache keeps animations by name.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Action.h"

namespace engine {

class SpriteFrame;
class Sprite;
class Texture2D;

class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    ~AnimationFrame() override;
    SpriteFrame* getSpriteFrame() const { return frame_; }
    float getDelayUnits() const { return units_; }

private:
    SpriteFrame* frame_ = nullptr;  // retained
    float units_ = 1;
};

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned loops = 1);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);                 // one delay unit
    bool addSpriteFrameWithFile(const std::string& filename);  // the whole picture; false when missing
    const std::vector<AnimationFrame*>& getFrames() const { return frames_; }
    void setDelayPerUnit(float d) { delayPerUnit_ = d; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    float getTotalDelayUnits() const { return totalUnits_; }
    float getDuration() const { return totalUnits_ * delayPerUnit_; }  // one loop
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool r) { restoreOriginalFrame_ = r; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

private:
    std::vector<AnimationFrame*> frames_;  // retained
    float delayPerUnit_ = 0;
    float totalUnits_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Shows each frame of the animation on the target sprite in turn; lasts duration x loops.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);  // null for a null or empty animation
    ~Animate() override;
    Animation* getAnimation() const { return animation_; }
    int getCurrentFrameIndex() const { return current_; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;

private:
    Animation* animation_ = nullptr;  // retained
    std::vector<float> starts_;       // each frame's start as a fraction of one loop
    int current_ = -1;
    Texture2D* originalTexture_ = nullptr;  // retained while running, for restoreOriginalFrame
    Rect originalRect_;
};

class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();
    void addAnimation(Animation* animation, const std::string& name);
    Animation* getAnimation(const std::string& name) const;  // null when absent
    void removeAnimation(const std::string& name);

private:
    AnimationCache() = default;
    ~AnimationCache();
    std::unordered_map<std::string, Animation*> animations_;
};

}  // namespace engine
