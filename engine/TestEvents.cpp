/*
 * Delivers emitted events to the registered listeners. One process-wide record holds the listeners
 * and both counters, and its mutex covers registration, removal and delivery, so listeners see
 * events in sequence order. A separate atomic count lets an emit with no listeners return before
 * it builds an event or locks.
 */
#include "engine/TestEvents.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct Registration {
    uint64_t id;
    TestEventListener listener;
};

struct Listeners {
    std::mutex mutex;
    std::vector<Registration> list;
    uint64_t nextId = 1;
    uint64_t nextSequence = 1;
    // Copies the list's size after registration and removal, for reading without the mutex.
    std::atomic<size_t> count{0};
};

Listeners& listeners() {
    static Listeners* all = new Listeners;  // never destroyed: emits may come during shutdown
    return *all;
}

}  // namespace

std::string TestEventField::valueText() const {
    if (!isNumber) return text;
    char out[40];
    // 1000.0 gives "1000" and 0.1 gives "0.10000000000000001"; 17 significant digits identify a
    // double exactly.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
        std::snprintf(out, sizeof out, "%.0f", number);
    else
        std::snprintf(out, sizeof out, "%.17g", number);
    return out;
}

const TestEventField* TestEvent::field(const std::string& key) const {
    for (const TestEventField& f : fields)
        if (f.key == key) return &f;
    return nullptr;
}

TestEventListening::TestEventListening(TestEventListener listener) {
    Listeners& all = listeners();
    std::lock_guard<std::mutex> lock(all.mutex);
    id_ = all.nextId++;
    all.list.push_back({id_, std::move(listener)});
    all.count = all.list.size();
}

TestEventListening::~TestEventListening() {
    Listeners& all = listeners();
    // Waits for a delivery on another thread to finish, so the listener is not called once this
    // returns.
    std::lock_guard<std::mutex> lock(all.mutex);
    for (auto it = all.list.begin(); it != all.list.end(); ++it)
        if (it->id == id_) {
            all.list.erase(it);
            break;
        }
    all.count = all.list.size();
}

bool testEventsListened() { return listeners().count.load(std::memory_order_relaxed) > 0; }

void emitTestEvent(const std::string& name, std::initializer_list<TestEventField> fields) {
    if (!testEventsListened()) return;
    TestEvent event{name, std::vector<TestEventField>(fields), 0};
    Listeners& all = listeners();
    std::lock_guard<std::mutex> lock(all.mutex);
    // Numbered under the lock, so numbering and delivery share one order.
    event.sequence = all.nextSequence++;
    for (const Registration& r : all.list) r.listener(event);
}

}  // namespace engine
