// A sprite shown in part: RADIAL sweeps clockwise from twelve o'clock around the midpoint
// (counter-clockwise when reversed); BAR grows from the midpoint along the bar change rate.
// Percentage runs from 0 (nothing shown) to 100 (the whole sprite).
#pragma once

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    bool init(Sprite* sprite);

    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    void setPercentage(float percent);  // clamped to 0..100
    float getPercentage() const { return percentage_; }
    void setSprite(Sprite* sprite);     // retained; the content size follows it
    Sprite* getSprite() const { return sprite_; }
    void setReverseDirection(bool r) { reverse_ = r; }
    void setReverseProgress(bool r) { reverse_ = r; }
    bool isReverseDirection() const { return reverse_; }
    void setMidpoint(const Vec2& m);    // fractions of the content size, clamped to 0..1
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& r) { barChangeRate_ = r; }
    const Vec2& getBarChangeRate() const { return barChangeRate_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    std::string describe() const override { return "ProgressTimer"; }

private:
    void drawSprite(Renderer& renderer, const AffineTransform& nodeToWorld);
    void drawRadial(Renderer& renderer, const AffineTransform& nodeToWorld);
    void drawBar(Renderer& renderer, const AffineTransform& nodeToWorld);

    Sprite* sprite_ = nullptr;
    Type type_ = Type::RADIAL;
    float percentage_ = 0;
    bool reverse_ = false;
    Vec2 midpoint_ = Vec2(0.5f, 0.5f);
    Vec2 barChangeRate_ = Vec2(1, 1);
};

// Moves a progress timer's percentage to a value over time.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override;

private:
    float from_ = 0, to_ = 0;
};

// Moves a progress timer's percentage from one value to another over time.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    void update(float t) override;
    ProgressFromTo* clone() const override;

private:
    float from_ = 0, to_ = 0;
};

}  // namespace engine
