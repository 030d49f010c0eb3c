// The most recent test events, kept for a reader that looks for one after the last it took (a
// script's expect-event). Bounded: beyond its capacity the oldest events are dropped.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "engine/TestEvents.h"

namespace engine {

class TestEventHistory {
public:
    static constexpr size_t kDefaultCapacity = 4096;

    explicit TestEventHistory(size_t capacity = kDefaultCapacity);

    // The earliest kept event with a sequence after `after` that `matches` accepts.
    std::optional<TestEvent> findAfter(uint64_t after, const std::function<bool(const TestEvent&)>& matches) const;
    size_t size() const;
    uint64_t dropped() const;  // events pushed out by newer ones

private:
    void add(const TestEvent& event);

    mutable std::mutex mutex_;
    std::deque<TestEvent> events_;
    size_t capacity_;
    uint64_t dropped_ = 0;
    TestEventListening listening_;  // last: starts once the rest is ready, stops first
};

}  // namespace engine
