/*
 * Implements the actions that animate and change nodes over time. startWithTarget() records the
 * node and its starting values, step() adds time and turns it into a fraction from 0 to 1, and
 * update() applies that fraction. Sequence, Spawn and Repeat drive their children through
 * update(), so they can be nested, while RepeatForever steps its child with real time. Composites
 * retain their children and release them when destroyed. stop() clears target_, which the code
 * checks because a callback can end an action midway.
 */
#include "engine/Action.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Same slack as the scheduler: float step sums that fall a hair short of a duration still end it.
constexpr double kSlack = 1e-5;

// The new object belongs to the autorelease pool, so whoever wants to keep it must retain it, as
// the composites do with their children.
template <typename T>
T* finish(T* a) {
    a->autorelease();
    return a;
}

float clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }
}  // namespace

// ---------------------------------------------------------------- base classes

void Action::startWithTarget(Node* t) {
    target_ = t;
    // stop() leaves this one set, so the node is still known after target_ is cleared.
    original_ = t;
}

// A null target_ is the sign that the action has ended; updates test it before touching the node.
void Action::stop() { target_ = nullptr; }
bool Action::isDone() const { return true; }

bool ActionInterval::initWithDuration(float d) {
    // A negative duration becomes 0, which ends the action on its first step.
    duration_ = d < 0 ? 0 : d;
    elapsed_ = 0;
    return true;
}

// Resets the clock, so one object can be started again, as Repeat and RepeatForever do for each
// loop.
void ActionInterval::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    elapsed_ = 0;
    firstTick_ = true;
}

// With a duration of 1, an elapsed time of 0.999995 already counts as done.
bool ActionInterval::isDone() const { return elapsed_ + kSlack >= duration_; }

void ActionInterval::step(float dt) {
    firstTick_ = false;
    elapsed_ += dt;
    // A zero duration goes straight to 1, which avoids dividing by zero. The final step passes
    // exactly 1 so that end values are reached: for 2 seconds, 0.5 elapsed gives 0.25, and 2.1
    // gives 1.
    update(duration_ <= 0 || elapsed_ + kSlack >= duration_ ? 1.0f : clamp01(elapsed_ / duration_));
}

void ActionInstant::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    done_ = false;
}

void ActionInstant::step(float) {
    // Set before update(), so a callback that looks at this action finds it done.
    done_ = true;
    update(1);
}

// ---------------------------------------------------------------- movement

MoveTo* MoveTo::create(float d, const Vec2& p) {
    auto* a = new MoveTo();
    a->initWithDuration(d);
    a->end_ = p;
    return finish(a);
}
void MoveTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Read at the start and not at creation, so the move begins wherever the node is by then.
    start_ = t->getPosition();
}
void MoveTo::update(float t) {
    // From (0, 0) to (100, 40), a fraction of 0.25 gives (25, 10).
    if (target_) target_->setPosition(start_ + (end_ - start_) * t);
}
// A clone carries the parameters but no progress or target, here and in the other actions, so it
// must be started itself.
MoveTo* MoveTo::clone() const { return create(duration_, end_); }

MoveBy* MoveBy::create(float d, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(d);
    a->delta_ = delta;
    return finish(a);
}
void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Read anew at each start, so repeats add up: a move by 10 repeated three times ends 30
    // further on.
    start_ = t->getPosition();
}
void MoveBy::update(float t) {
    // Computed from start_ each time and not added to the current position, so rounding does not
    // build up, but two moves running on one node overwrite each other.
    if (target_) target_->setPosition(start_ + delta_ * t);
}
MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

ScaleTo* ScaleTo::create(float d, float s) { return create(d, s, s); }
// The last scale is accepted and ignored; only x and y are used.
ScaleTo* ScaleTo::create(float d, float sx, float sy, float) { return create(d, sx, sy); }
ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    auto* a = new ScaleTo();
    a->initWithDuration(d);
    a->endX_ = sx;
    a->endY_ = sy;
    return finish(a);
}
void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startX_ = t->getScaleX();
    startY_ = t->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    // The end value is set directly at 1, because the float sum can miss it by a rounding error.
    target_->setScaleX(t >= 1 ? endX_ : startX_ + (endX_ - startX_) * t);
    target_->setScaleY(t >= 1 ? endY_ : startY_ + (endY_ - startY_) * t);
}
ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float d, float s) { return create(d, s, s); }
ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    auto* a = new ScaleBy();
    a->initWithDuration(d);
    a->byX_ = sx;
    a->byY_ = sy;
    return finish(a);
}
void ScaleBy::startWithTarget(Node* t) {
    // Must run first, as it reads the starting scale that the end is worked out from: a factor of
    // 2 on a scale of 1.5 ends at 3. ScaleTo::update() then does the rest.
    ScaleTo::startWithTarget(t);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}
ScaleBy* ScaleBy::clone() const { return create(duration_, byX_, byY_); }

RotateTo* RotateTo::create(float d, float deg) {
    auto* a = new RotateTo();
    a->initWithDuration(d);
    a->end_ = deg;
    return finish(a);
}
void RotateTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = t->getRotation();
}
void RotateTo::update(float t) {
    // Turns straight from one number to the other, not the shorter way round: from 350 to 10 it
    // goes back through 340 degrees.
    if (target_) target_->setRotation(t >= 1 ? end_ : start_ + (end_ - start_) * t);
}
RotateTo* RotateTo::clone() const { return create(duration_, end_); }

RotateBy* RotateBy::create(float d, float deg) {
    auto* a = new RotateBy();
    a->initWithDuration(d);
    a->delta_ = deg;
    return finish(a);
}
void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = t->getRotation();
}
void RotateBy::update(float t) {
    // The angle is not wrapped, so a delta of 720 makes two full turns.
    if (target_) target_->setRotation(start_ + delta_ * t);
}
RotateBy* RotateBy::clone() const { return create(duration_, delta_); }

// ---------------------------------------------------------------- opacity and colour

FadeTo* FadeTo::create(float d, uint8_t o) {
    auto* a = new FadeTo();
    a->initWithDuration(d);
    a->to_ = o;
    return finish(a);
}
void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getOpacity();
}
void FadeTo::update(float t) {
    if (!target_) return;
    float v = from_ + (static_cast<float>(to_) - from_) * t;
    // Rounded and clamped before it is narrowed to a byte: from 0 to 255 at 0.5 gives 127.5,
    // stored as 128.
    target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))));
}
FadeTo* FadeTo::clone() const { return create(duration_, to_); }

FadeIn* FadeIn::create(float d) {
    auto* a = new FadeIn();
    a->initWithDuration(d);
    // Only the end is fixed; the fade starts from the current opacity, so a node already at 255
    // shows no change.
    a->to_ = 255;
    return finish(a);
}
FadeIn* FadeIn::clone() const { return create(duration_); }

FadeOut* FadeOut::create(float d) {
    auto* a = new FadeOut();
    a->initWithDuration(d);
    a->to_ = 0;
    return finish(a);
}
FadeOut* FadeOut::clone() const { return create(duration_); }

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo();
    a->initWithDuration(d);
    a->to_ = Color3B(r, g, b);
    return finish(a);
}
void TintTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getColor();
}
void TintTo::update(float t) {
    if (!target_) return;
    // Mixes one colour channel. The result lies between two byte values for fractions from 0 to 1,
    // so no clamp is needed.
    auto mix = [t](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
    };
    target_->setColor(Color3B(mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)));
}
TintTo* TintTo::clone() const { return create(duration_, to_.r, to_.g, to_.b); }

// The changes are signed, so a tint can darken as well as brighten.
TintBy* TintBy::create(float d, int16_t dr, int16_t dg, int16_t db) {
    auto* a = new TintBy();
    a->initWithDuration(d);
    a->dr_ = dr;
    a->dg_ = dg;
    a->db_ = db;
    return finish(a);
}
void TintBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getColor();
}
void TintBy::update(float t) {
    if (!target_) return;
    // Clamped because the sum can leave the byte range: 200 plus 100 ends at 255 instead of
    // wrapping to 44.
    auto add = [t](uint8_t a, int16_t d) {
        return static_cast<uint8_t>(std::clamp(std::lround(a + d * t), 0L, 255L));
    };
    target_->setColor(Color3B(add(from_.r, dr_), add(from_.g, dg_), add(from_.b, db_)));
}
TintBy* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }

// ---------------------------------------------------------------- time and calls

DelayTime* DelayTime::create(float d) {
    // Changes nothing on the node; its duration is what makes a Sequence hold back the next child.
    auto* a = new DelayTime();
    a->initWithDuration(d);
    return finish(a);
}
DelayTime* DelayTime::clone() const { return create(duration_); }

CallFunc* CallFunc::create(const std::function<void()>& fn) {
    auto* a = new CallFunc();
    a->fn_ = fn;
    return finish(a);
}
void CallFunc::update(float) {
    if (fn_) fn_();
}
CallFunc* CallFunc::clone() const { return create(fn_); }

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& fn) {
    auto* a = new CallFuncN();
    a->fn_ = fn;
    return finish(a);
}
void CallFuncN::update(float) {
    // Hands over the current target, so one function can serve several nodes.
    if (fn_) fn_(target_);
}
CallFuncN* CallFuncN::clone() const { return create(fn_); }

Show* Show::create() { return finish(new Show()); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }

Hide* Hide::create() { return finish(new Hide()); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return finish(a);
}
void RemoveSelf::update(float) {
    // Removal can stop the actions on this node, including a sequence this one is part of, so
    // composites check target_ again after updating a child.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

// ---------------------------------------------------------------- composition

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    float total = 0;
    for (FiniteTimeAction* a : actions) {
        // Null entries are left out and add no time.
        if (!a) continue;
        a->retain();
        s->actions_.push_back(a);
        total += a->getDuration();
    }
    s->initWithDuration(total);
    return finish(s);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) { return create(a, b); }

Sequence::~Sequence() {
    for (auto* a : actions_) a->release();
}

// Children are not started here but when update() reaches them, so a move later in the list begins
// where the earlier ones left the node.
void Sequence::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    current_ = 0;
    started_ = false;
}

void Sequence::stop() {
    // Only the child in progress needs stopping: earlier ones were stopped as they finished, and
    // later ones never started.
    if (current_ < actions_.size() && started_) actions_[current_]->stop();
    ActionInterval::stop();
}

// Goes by children finished and not by time, so a closing callback has run before the sequence
// reports itself done. An empty sequence is done at once.
bool Sequence::isDone() const { return current_ >= actions_.size(); }

void Sequence::step(float dt) {
    elapsed_ += dt;
    // No slack is added here, because update() applies it to each child's end.
    update(duration_ <= 0 ? 1.0f : clamp01(elapsed_ / duration_));
}

void Sequence::update(float t) {
    // Walk forward through the children: every child whose end lies at or before the target
    // time is run to its end state; the one in progress gets its local progress.
    double e = t >= 1 ? duration_ : static_cast<double>(t) * duration_;
    // Start time of the current child. With children of 1 and 3 seconds, 2 seconds elapsed give e
    // = 2: the first ends at 1 and is finished, and the second gets (2 - 1) / 3, about 0.33.
    double begin = 0;
    for (size_t i = 0; i < current_; ++i) begin += actions_[i]->getDuration();
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_];
        Node* target = target_;
        if (!target) return;
        if (!started_) {
            a->startWithTarget(target);
            started_ = true;
        }
        double d = a->getDuration();
        // At 1 the remaining children are all finished, whatever rounding did to the sums. One
        // long step can therefore run several children in a single call.
        if (t >= 1 || e + kSlack >= begin + d) {
            a->update(1);
            a->stop();
            ++current_;
            started_ = false;
            begin += d;
            // A child's call may have stopped this sequence (for example by removing the node).
            if (!target_) return;
            continue;
        }
        a->update(d > 0 ? clamp01((e - begin) / d) : 1.0f);
        return;
    }
}

// The children are cloned too, so original and copy share no progress and can run on different
// nodes.
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto* a : actions_) copies.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return create(copies);
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    float total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        s->actions_.push_back(a);
        // The whole lasts as long as its longest child.
        total = std::max(total, a->getDuration());
    }
    s->initWithDuration(total);
    return finish(s);
}

Spawn::~Spawn() {
    for (auto* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Children start together, so they read their starting values before any of them has changed
    // the node.
    for (auto* a : actions_) a->startWithTarget(t);
}

void Spawn::stop() {
    for (auto* a : actions_) a->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    double e = static_cast<double>(t) * duration_;
    for (auto* a : actions_) {
        // Checked before each child, because an earlier one may have stopped the whole group.
        if (!target_) return;
        double d = a->getDuration();
        // A 1 second child in a 2 second group at 0.25 has had 0.5 seconds and gets 0.5; past its
        // own end it is held at 1.
        a->update(t >= 1 || d <= 0 ? 1.0f : clamp01(e / d));
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto* a : actions_) copies.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return create(copies);
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* r = new Repeat();
    if (action) action->retain();
    r->inner_ = action;
    r->times_ = times;
    // An action of 0.5 seconds repeated 4 times lasts 2.
    r->initWithDuration(action ? action->getDuration() * static_cast<float>(times) : 0);
    return finish(r);
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    done_ = 0;
    if (inner_ && times_ > 0) inner_->startWithTarget(t);
}

void Repeat::stop() {
    // After the last loop update() has already stopped the inner action.
    if (inner_ && done_ < times_) inner_->stop();
    ActionInterval::stop();
}

// Counts finished loops, so zero times is done at once without the inner action ever starting.
bool Repeat::isDone() const { return done_ >= times_; }

void Repeat::step(float dt) {
    elapsed_ += dt;
    update(duration_ <= 0 ? 1.0f : clamp01(elapsed_ / duration_));
}

void Repeat::update(float t) {
    if (!inner_) {
        // With nothing to repeat, marking the loops as finished lets isDone() end the action.
        done_ = times_;
        return;
    }
    double d = inner_->getDuration();
    double e = t >= 1 ? duration_ : static_cast<double>(t) * duration_;
    while (done_ < times_ && target_) {
        // For 4 loops of 0.5 seconds at 0.6, e is 1.2: the loops ending at 0.5 and 1.0 are
        // finished, and the third gets (1.2 - 1.0) / 0.5 = 0.4.
        double loopEnd = d * (done_ + 1);
        if (t >= 1 || e + kSlack >= loopEnd) {
            inner_->update(1);
            inner_->stop();
            ++done_;
            // Starting again makes the inner action read new starting values, so a MoveBy carries
            // on from where it is. After the last loop it is left stopped.
            if (done_ < times_ && target_) inner_->startWithTarget(target_);
            continue;
        }
        inner_->update(d > 0 ? clamp01((e - d * done_) / d) : 1.0f);
        return;
    }
}

Repeat* Repeat::clone() const {
    return create(inner_ ? static_cast<FiniteTimeAction*>(inner_->clone()) : nullptr, times_);
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* r = new RepeatForever();
    if (action) action->retain();
    r->inner_ = action;
    return finish(r);
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    if (inner_) inner_->startWithTarget(t);
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!inner_ || !target_) return;
    inner_->step(dt);
    // Carry the time past the end of one loop into the next, so the rhythm does not drift.
    int guard = 0;
    // At most 64 restarts fit in one step, so a very short loop cannot hold up the frame.
    while (target_ && inner_->isDone() && guard++ < 64) {
        // Taken before the restart, which sets the elapsed time back to 0: a 1 second loop that
        // has reached 1.3 gives 0.3 to the next one.
        double over = inner_->getElapsed() - inner_->getDuration();
        inner_->startWithTarget(target_);
        // A loop without duration would never use up the time left over, so it runs once per step
        // and leaves here.
        if (over > 0 && inner_->getDuration() > 0) inner_->step(static_cast<float>(over));
        else break;
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_ ? static_cast<ActionInterval*>(inner_->clone()) : nullptr);
}

}  // namespace engine
