// Per-frame and interval callbacks keyed by target, plus a thread-safe queue of functions that
// run on the main thread at the start of the next frame.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    // Per-frame update of a target (lower priority values run first). Calls target->update(dt).
    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    // Interval callbacks: fire every `interval` seconds (0 = every frame) after `delay`, `repeat`
    // extra times (REPEAT_FOREVER for always). When the interval is shorter than a frame the
    // callback fires as many times as intervals elapsed (each call gets the interval as dt).
    void schedule(const Callback& fn, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const Callback& fn, void* target, float interval, bool paused, const std::string& key);
    void schedule(SEL_SCHEDULE sel, Node* target, float interval, unsigned repeat, float delay, bool paused);
    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE sel, void* target);
    void unscheduleAllForTarget(void* target);  // timers and update
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;
    bool isScheduled(SEL_SCHEDULE sel, const void* target) const;
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Any thread: run fn on the main thread during the next update.
    void performFunctionInMainThread(std::function<void()> fn);
    size_t queuedFunctionCount() const;  // any thread: queued and not yet run (tests)

    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

    // Main loop: run queued functions, updates by priority, then timers in scheduling order.
    void update(float dt);

    size_t timerCount() const;  // live timers (tests and tree dumps)

private:
    struct Timer {
        void* target = nullptr;
        std::string key;
        SEL_SCHEDULE sel = nullptr;
        Callback fn;
        float interval = 0;
        unsigned repeat = REPEAT_FOREVER;
        float delay = 0;
        double elapsed = 0;
        unsigned timesFired = 0;
        bool delayDone = false;
        bool paused = false;
        bool dead = false;
    };
    struct Update {
        Node* target = nullptr;
        int priority = 0;
        bool paused = false;
        bool dead = false;
    };
    Timer* findTimer(const void* target, const std::string& key, SEL_SCHEDULE sel) const;
    void runTimer(Timer& t, float dt);
    void fire(Timer& t, float dt);
    void purge();

    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<Update> updates_;
    std::vector<void*> pausedTargets_;
    bool updating_ = false;
    float timeScale_ = 1.0f;

    mutable std::mutex queueMutex_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace engine
