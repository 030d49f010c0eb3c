/*
 * Records test events through its own listener and searches them oldest first, with one mutex
 * guarding the queue and the drop count.
 */
#include "engine/TestEventHistory.h"

namespace engine {

TestEventHistory::TestEventHistory(size_t capacity)
    : capacity_(capacity > 0 ? capacity : 1), listening_([this](const TestEvent& e) { add(e); }) {}

void TestEventHistory::add(const TestEvent& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Room is made before the push, so the size stays within capacity; the constructor raises 0 to
    // 1.
    if (events_.size() >= capacity_) {
        events_.pop_front();
        ++dropped_;
    }
    events_.push_back(event);
}

std::optional<TestEvent> TestEventHistory::findAfter(uint64_t after,
                                                     const std::function<bool(const TestEvent&)>& matches) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The matcher runs under the lock and must not call back into this history.
    for (const TestEvent& e : events_)
        if (e.sequence > after && matches(e)) return e;
    return std::nullopt;
}

size_t TestEventHistory::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_.size();
}

uint64_t TestEventHistory::dropped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

}  // namespace engine
