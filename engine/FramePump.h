// Runs a function every frame for an object that is no node (the room client, for one): in the
// scheduler's update pass, before the timers, like a node's update. Stops when destroyed.
#pragma once

#include <functional>

namespace engine {

class FramePump {
public:
    using Step = std::function<void(float dt)>;
    explicit FramePump(Step step);
    ~FramePump();
    FramePump(const FramePump&) = delete;
    FramePump& operator=(const FramePump&) = delete;

private:
    class Target;
    Target* target_;  // the scheduler calls it; never in a scene
};

}  // namespace engine
