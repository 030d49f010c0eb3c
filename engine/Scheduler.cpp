#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {
namespace {
// Float step sums drift below the interval (six 1/60 s steps sum to 0.09999); a timer that is
// this close to due fires, so "every 0.1 s" lands on the step a person would expect.
constexpr double kDueSlack = 1e-5;
}  // namespace

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
    for (auto& u : updates_) {
        if (u.target == target && !u.dead) {
            u.priority = priority;
            return;
        }
    }
    Update u;
    u.target = target;
    u.priority = priority;
    u.paused = paused || isTargetPaused(target);
    // Lower priorities go first, and upper_bound places a new entry after its equals, so that ties
    // run in scheduling order.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const Update& e) { return p < e.priority; });
    updates_.insert(pos, u);
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& u : updates_)
        if (u.target == target) u.dead = true;
    if (!updating_) purge();
}

// A non-null sel looks for selector timers and ignores the key; otherwise only keyed timers match.
// Dead ones are skipped, so a key can be used again before purge has run.
Scheduler::Timer* Scheduler::findTimer(const void* target, const std::string& key, SEL_SCHEDULE sel) const {
    for (auto& t : timers_) {
        if (t->dead || t->target != target) continue;
        if (sel ? t->sel == sel : (!t->sel && t->key == key)) return t.get();
    }
    return nullptr;
}

void Scheduler::schedule(const Callback& fn, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (key.empty()) {
        log("Scheduler::schedule: a callback needs a key to be found again; not scheduled");
        return;
    }
    if (Timer* t = findTimer(target, key, nullptr)) {
        // Rescheduling keeps the timer and only changes its interval, as the game expects.
        t->interval = interval;
        return;
    }
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->key = key;
    t->fn = fn;
    t->interval = interval;
    t->repeat = repeat;
    t->delay = delay;
    t->delayDone = delay <= 0;
    t->paused = paused || isTargetPaused(target);
    timers_.push_back(std::move(t));
}

void Scheduler::schedule(const Callback& fn, void* target, float interval, bool paused, const std::string& key) {
    schedule(fn, target, interval, REPEAT_FOREVER, 0, paused, key);
}

void Scheduler::schedule(SEL_SCHEDULE sel, Node* target, float interval, unsigned repeat, float delay, bool paused) {
    if (!sel || !target) return;
    if (Timer* t = findTimer(target, {}, sel)) {
        t->interval = interval;
        return;
    }
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->sel = sel;
    // The lambda keeps a raw pointer, so the target must be unscheduled before it is freed.
    t->fn = [target, sel](float dt) { (target->*sel)(dt); };
    t->interval = interval;
    t->repeat = repeat;
    t->delay = delay;
    t->delayDone = delay <= 0;
    t->paused = paused || isTargetPaused(target);
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Timer* t = findTimer(target, key, nullptr)) t->dead = true;
    if (!updating_) purge();
}

void Scheduler::unschedule(SEL_SCHEDULE sel, void* target) {
    if (!sel) return;
    if (Timer* t = findTimer(target, {}, sel)) t->dead = true;
    if (!updating_) purge();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& t : timers_)
        if (t->target == target) t->dead = true;
    for (auto& u : updates_)
        if (u.target == target) u.dead = true;
    // Without this a new object at the same address would start paused.
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target), pausedTargets_.end());
    if (!updating_) purge();
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) t->dead = true;
    for (auto& u : updates_) u.dead = true;
    pausedTargets_.clear();
    if (!updating_) purge();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(target, key, nullptr) != nullptr;
}

bool Scheduler::isScheduled(SEL_SCHEDULE sel, const void* target) const {
    return sel && findTimer(target, {}, sel) != nullptr;
}

void Scheduler::pauseTarget(void* target) {
    // The remembered target also makes timers scheduled later start paused.
    if (!isTargetPaused(target)) pausedTargets_.push_back(target);
    for (auto& t : timers_)
        if (t->target == target) t->paused = true;
    for (auto& u : updates_)
        if (u.target == target) u.paused = true;
}

// Also starts timers that were scheduled with paused set to true.
void Scheduler::resumeTarget(void* target) {
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target), pausedTargets_.end());
    for (auto& t : timers_)
        if (t->target == target) t->paused = false;
    for (auto& u : updates_)
        if (u.target == target) u.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

size_t Scheduler::queuedFunctionCount() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

size_t Scheduler::timerCount() const {
    return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(), [](auto& t) { return !t->dead; }));
}

// repeat counts the extra firings: with 2, the third firing raises timesFired to 3 and ends the
// timer.
void Scheduler::fire(Timer& t, float dt) {
    ++t.timesFired;
    // A non-repeating timer is finished before its callback runs, so the callback may schedule
    // it again under the same key.
    if (t.repeat != REPEAT_FOREVER && t.timesFired > t.repeat) t.dead = true;
    t.fn(dt);
}

// The delay is a first stage that fires once, passing the delay as its dt, and time left over
// counts towards the interval. Delay 1, interval 0.5 and a step of 2 fire three times if repeat
// allows it.
void Scheduler::runTimer(Timer& t, float dt) {
    t.elapsed += dt;
    if (!t.delayDone) {
        if (t.elapsed + kDueSlack < t.delay) return;
        t.elapsed -= t.delay;
        t.delayDone = true;
        fire(t, static_cast<float>(t.delay));
        if (t.dead || t.paused) return;
        if (t.interval <= 0) {
            t.elapsed = 0;
            return;
        }
    }
    // No interval means one firing per update, with all the time since the last one.
    if (t.interval <= 0) {
        float e = static_cast<float>(t.elapsed);
        t.elapsed = 0;
        fire(t, e);
        return;
    }
    // The callback may unschedule or pause its own timer, so both flags are checked again before
    // each firing.
    while (!t.dead && !t.paused && t.elapsed + kDueSlack >= t.interval) {
        t.elapsed -= t.interval;
        // Firing within the slack can leave a tiny negative remainder.
        if (t.elapsed < 0) t.elapsed = 0;
        fire(t, t.interval);
    }
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    std::deque<std::function<void()>> work;
    {
        // Swapping under the lock and running outside it lets a queued function queue another
        // without deadlock; that one runs in the next update.
        std::lock_guard<std::mutex> lock(queueMutex_);
        work.swap(queue_);
    }
    for (auto& fn : work) fn();

    updating_ = true;
    for (size_t i = 0; i < updates_.size(); ++i) {
        // A copy, because the target's update may schedule others and reallocate updates_.
        Update u = updates_[i];
        if (!u.dead && !u.paused) u.target->update(dt);
    }
    // Timers added during this pass start next frame.
    size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        // The Timer is held by unique_ptr, so this pointer stays good while callbacks grow the
        // vector.
        Timer* t = timers_[i].get();
        if (!t->dead && !t->paused) runTimer(*t, dt);
    }
    updating_ = false;
    purge();
}

void Scheduler::purge() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return t->dead; }), timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](auto& u) { return u.dead; }), updates_.end());
}

}  // namespace engine
