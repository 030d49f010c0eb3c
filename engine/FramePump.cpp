#include "engine/FramePump.h"

#include <utility>

#include "engine/Node.h"

namespace engine {

class FramePump::Target : public Node {
public:
    explicit Target(Step step) : step_(std::move(step)) {}
    void update(float dt) override { step_(dt); }

private:
    Step step_;
};

FramePump::FramePump(Step step) : target_(new Target(std::move(step))) {
    target_->init();
    target_->onEnter();  // runs as if it had entered a scene, so its update is not paused
    target_->scheduleUpdate();
}

FramePump::~FramePump() {
    target_->unscheduleUpdate();
    target_->onExit();
    target_->release();
}

}  // namespace engine
