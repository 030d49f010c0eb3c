// Timed actions. An action runs on one target node; interval actions map elapsed time to a
// progress t in [0, 1] and land exactly on their end state when t reaches 1.
#pragma once

#include <functional>
#include <vector>

#include "engine/Node.h"

namespace engine {

// The life cycle as ActionManager drives it: addAction calls startWithTarget, each unpaused frame
// calls step and then asks isDone, and stop runs on completion or removal. step works in seconds
// and update in progress, so a subclass of ActionInterval can inherit the clock and supply just
// the effect.
class Action : public Ref {
public:
    // Also the tag of an action that was given none. ActionManager compares tags by plain
    // equality, so looking up -1 finds the target's first untagged action.
    static constexpr int INVALID_TAG = -1;
    virtual void startWithTarget(Node* target);
    // Runs on early removal as well as on completion, so an override can't assume that progress
    // reached 1. ActionManager may call it while this action's own step is still on the stack.
    virtual void stop();
    virtual bool isDone() const;
    virtual void step(float dt) = 0;    // advance by dt seconds
    virtual void update(float t) = 0;   // apply progress t in [0, 1]
    virtual Action* clone() const = 0;
    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return original_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;
    Node* original_ = nullptr;
    int tag_ = INVALID_TAG;
};

// The common type of what can go inside Sequence, Spawn and Repeat. RepeatForever derives from
// Action instead, so passing one to them fails to compile.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    double getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float d);
    // Double precision keeps small frame times from being lost in a large sum: a float holding
    // 524288 seconds has gaps of 0.0625, so adding 1/60 would leave it unchanged.
    double elapsed_ = 0;
    bool firstTick_ = true;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;

protected:
    bool done_ = false;
};

// ---- movement, scale, rotation
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    MoveTo* clone() const override;
protected:
    Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    MoveBy* clone() const override;
protected:
    Vec2 start_, delta_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s);
    static ScaleTo* create(float duration, float sx, float sy);
    static ScaleTo* create(float duration, float sx, float sy, float sz);  // z is ignored in 2D
    void startWithTarget(Node* t) override;
    void update(float t) override;
    ScaleTo* clone() const override;
protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// update is inherited from ScaleTo, which can't see byX_ and byY_. The factors take effect only
// through the inherited start and end fields, so those must be worked out before the first update.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s);
    static ScaleBy* create(float duration, float sx, float sy);
    void startWithTarget(Node* t) override;
    ScaleBy* clone() const override;
protected:
    float byX_ = 1, byY_ = 1;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RotateTo* clone() const override;
protected:
    float start_ = 0, end_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RotateBy* clone() const override;
protected:
    float start_ = 0, delta_ = 0;
};

// ---- opacity and colour
class FadeTo : public ActionInterval {
public:
    // An int argument is narrowed modulo 256, so 300 arrives as 44.
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FadeTo* clone() const override;
protected:
    uint8_t from_ = 255, to_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    TintTo* clone() const override;
protected:
    Color3B from_, to_;
};

class TintBy : public ActionInterval {
public:
    // The changes are signed 16-bit values because a channel can move by anything from -255 to
    // 255, which uint8_t can't hold.
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    TintBy* clone() const override;
protected:
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3B from_;
};

// ---- time and calls
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    // Waiting changes nothing on the target. Time still passes, since step and isDone come from
    // ActionInterval.
    void update(float) override {}
    DelayTime* clone() const override;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& fn);
    void update(float t) override;
    CallFunc* clone() const override;
protected:
    std::function<void()> fn_;
};

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& fn);
    void update(float t) override;
    CallFuncN* clone() const override;
protected:
    std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float) override;
    Show* clone() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float) override;
    Hide* clone() const override;
};

// ActionManager holds its own references to action and target until the purge after the pass, so
// an action that removes its node in mid-step is still working on live objects.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float) override;
    RemoveSelf* clone() const override;
protected:
    bool cleanup_ = true;
};

// ---- composition
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // Lets callers list actions of mixed types without building a vector. Each argument must be a
    // typed pointer: a closing nullptr does not match A* and won't compile. A call with no
    // arguments passes on an empty vector.
    template <typename... A>
    static Sequence* create(A*... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b);
    ~Sequence() override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    Sequence* clone() const override;
protected:
    std::vector<FiniteTimeAction*> actions_;
    size_t current_ = 0;
    bool started_ = false;
    double carry_ = 0;
};

// Unlike Sequence and Repeat, it overrides neither step nor isDone, so ActionInterval's clock runs
// it and the children advance through update.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... A>
    static Spawn* create(A*... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    ~Spawn() override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
protected:
    std::vector<FiniteTimeAction*> actions_;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    Repeat* clone() const override;
protected:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 1, done_ = 0;
};

// Has no duration and never reports done, so ActionManager keeps it until it is removed. The inner
// action must be an ActionInterval; to loop a lone instant such as CallFunc, wrap it in a
// Sequence.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void step(float dt) override;
    // Action declares update pure, so a body is required. Without an end there is no progress to
    // map; inner_ is driven from step.
    void update(float) override {}
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
protected:
    ActionInterval* inner_ = nullptr;
};

}  // namespace engine
