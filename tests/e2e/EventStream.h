// The test events a game copy writes to its standard output (`--events -`), one JSON object a
// line, read as they come. Waits move a cursor, so consecutive waits find consecutive events.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace e2etest {

// The end-to-end harness runs its copies through the shared child-process helper.
using commontest::ChildProcess;
using commontest::Clock;

struct Event {
    std::string name;
    std::map<std::string, std::string> fields;  // numbers as the shell writes them: "1000", "-1"

    std::string text(const std::string& key) const;
    int number(const std::string& key, int otherwise = -99) const;
};

using FieldValues = std::map<std::string, std::string>;

class EventStream {
public:
    explicit EventStream(ChildProcess& process) : process_(process) {}

    // The next event after the cursor named `name` whose fields hold `want`; the cursor moves
    // past it. Empty when none came within `timeout`.
    std::optional<Event> waitFor(const std::string& name, std::chrono::milliseconds timeout, const FieldValues& want = {});
    // The next event after the cursor with any of these names.
    std::optional<Event> waitForAny(const std::vector<std::string>& names, std::chrono::milliseconds timeout);
    // Reads what has arrived within `timeout`.
    void pump(std::chrono::milliseconds timeout);

    // Every event so far, in order, and the cursor's place in them.
    const std::vector<Event>& all() const { return events_; }
    size_t cursor() const { return cursor_; }
    std::string describe() const;  // the latest events, the cursor marked, for a failure's message

    // One line as the shell writes it; empty when it is no event.
    static std::optional<Event> parse(const std::string& line);

    // At most this many events are kept; older ones are dropped from the front.
    static constexpr size_t kMaxKept = 100000;

private:
    template <typename Match>
    std::optional<Event> waitUntil(Match matches, std::chrono::milliseconds timeout);
    void takeLines();

    ChildProcess& process_;
    std::string partial_;  // a line not yet ended
    std::vector<Event> events_;
    size_t cursor_ = 0;
};

}  // namespace e2etest
