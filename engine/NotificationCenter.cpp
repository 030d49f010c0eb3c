/*
 * Delivers named notifications to registered handlers in the order they were added. Removal only
 * marks an entry dead while a post is under way, and the outermost post erases the marked ones at
 * its end. This keeps indices valid when handlers add or remove observers or post again.
 */
#include "engine/NotificationCenter.h"

#include <algorithm>

namespace engine {

void NotificationCenter::addObserver(void* observer, const std::string& name, const Handler& handler) {
    // One live entry per observer and name: a repeat registration keeps the first handler. Dead
    // entries don't count, so an observer can re-register during a post.
    for (auto& e : entries_)
        if (!e.dead && e.observer == observer && e.name == name) return;
    entries_.push_back({observer, name, handler, false});
}

void NotificationCenter::removeObserver(void* observer, const std::string& name) {
    for (auto& e : entries_)
        if (e.observer == observer && e.name == name) e.dead = true;
    if (!posting_)
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return e.dead; }), entries_.end());
}

void NotificationCenter::removeAllObservers(void* observer) {
    for (auto& e : entries_)
        if (e.observer == observer) e.dead = true;
    if (!posting_)
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return e.dead; }), entries_.end());
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // A depth counter rather than a flag, since handlers may post too.
    ++posting_;
    // Fixing the count leaves observers added during this post for the next one.
    size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].dead || entries_[i].name != name) continue;
        // Adding an observer can reallocate the vector, so the call runs on a copy.
        Handler h = entries_[i].handler;  // the handler may edit the list
        h(object);
    }
    --posting_;
    if (!posting_)
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return e.dead; }), entries_.end());
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](auto& e) { return !e.dead && e.name == name; }));
}

}  // namespace engine
