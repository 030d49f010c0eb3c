#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    action->retain();
    target->retain();
    bool targetPaused = paused;
    for (auto& e : entries_)
        if (e.target == target && !e.dead) targetPaused = e.paused;
    entries_.push_back({action, target, targetPaused, false});
    action->startWithTarget(target);
}

// A removed action is stopped at once (it lets go of its target), so an action in the middle of
// its own step, such as a sequence whose child removed the node, sees that and goes no further.
void ActionManager::kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    e.action->stop();
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_)
        if (e.action == action && !e.dead) {
            kill(e);
            break;
        }
    if (!updating_) purge();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (auto& e : entries_)
        if (!e.dead && e.target == target && e.action->getTag() == tag) {
            kill(e);
            break;
        }
    if (!updating_) purge();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    for (auto& e : entries_)
        if (e.target == target) kill(e);
    if (!updating_) purge();
}

void ActionManager::removeAllActions() {
    for (auto& e : entries_) kill(e);
    if (!updating_) purge();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (auto& e : entries_)
        if (!e.dead && e.target == target && e.action->getTag() == tag) return e.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return !e.dead && e.target == target; }));
}

void ActionManager::pauseTarget(const Node* target) {
    for (auto& e : entries_)
        if (e.target == target) e.paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    for (auto& e : entries_)
        if (e.target == target) e.paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Actions added during this pass start stepping next frame.
    size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry e = entries_[i];
        if (e.dead || e.paused) continue;
        e.action->step(dt);
        if (!entries_[i].dead && e.action->isDone()) kill(entries_[i]);
    }
    updating_ = false;
    purge();
}

void ActionManager::purge() {
    // Release outside the list: freeing a target may remove more actions.
    std::vector<Entry> doomed;
    auto keep = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; });
    doomed.assign(keep, entries_.end());
    entries_.erase(keep, entries_.end());
    for (auto& e : doomed) {
        e.action->release();
        e.target->release();
    }
}

}  // namespace engine
