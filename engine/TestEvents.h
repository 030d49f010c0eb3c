// Test events: named facts with a few string or number fields ("fee-paid amount=1000") that code
// emits where something happens, for tools and tests to follow without reading log prose.
// Emitting is thread-safe and costs next to nothing while nobody listens. Listeners run on the
// emitting thread under one lock, so they must be quick and must not emit themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

struct TestEventField {
    std::string key;
    std::string text;    // the value of a string field
    double number = 0;   // the value of a number field
    bool isNumber = false;

    TestEventField(std::string k, std::string value) : key(std::move(k)), text(std::move(value)) {}
    TestEventField(std::string k, const char* value) : key(std::move(k)), text(value ? value : "") {}
    template <typename N, typename = std::enable_if_t<std::is_arithmetic_v<N>>>
    TestEventField(std::string k, N value) : key(std::move(k)), number(static_cast<double>(value)), isNumber(true) {}

    // The value as a script compares it: the text, or the number (whole numbers without a point).
    std::string valueText() const;
};

struct TestEvent {
    std::string name;
    std::vector<TestEventField> fields;
    uint64_t sequence = 0;  // 1, 2, 3, ... in the order of emission (counted while someone listens)

    const TestEventField* field(const std::string& key) const;  // null when the event has none
};

using TestEventListener = std::function<void(const TestEvent&)>;

// Listens for as long as the object lives.
class TestEventListening {
public:
    explicit TestEventListening(TestEventListener listener);
    ~TestEventListening();
    TestEventListening(const TestEventListening&) = delete;
    TestEventListening& operator=(const TestEventListening&) = delete;

private:
    uint64_t id_;
};

bool testEventsListened();
void emitTestEvent(const std::string& name, std::initializer_list<TestEventField> fields = {});

}  // namespace engine
