/*
 * Turns a child's standard output into a list of events that a test can wait for in order.
 * takeLines moves the output into partial_, parses each finished line and appends the events;
 * waitUntil alternates this with pumping the process until one matches or time runs out. cursor_
 * is the index of the first event not yet passed: a match moves it just behind, so events skipped
 * on the way are not offered to later waits, while a failed wait leaves it in place.
 */
#include "EventStream.h"

#include <cjson/cJSON.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace e2etest {

std::string Event::text(const std::string& key) const {
    auto it = fields.find(key);
    return it == fields.end() ? "" : it->second;
}

// The whole text must be a number: "1000" gives 1000, "12a" and "1.5" give `otherwise`. The empty
// string is tested first because strtol would read it as a complete 0.
int Event::number(const std::string& key, int otherwise) const {
    auto it = fields.find(key);
    if (it == fields.end() || it->second.empty()) return otherwise;
    char* end = nullptr;
    const long value = std::strtol(it->second.c_str(), &end, 10);
    return *end == '\0' ? static_cast<int>(value) : otherwise;
}

// Lines that aren't JSON or have no string "event" give an empty result, so takeLines passes over
// other output.
std::optional<Event> EventStream::parse(const std::string& line) {
    cJSON* root = cJSON_Parse(line.c_str());
    if (!root) return std::nullopt;
    std::optional<Event> out;
    const cJSON* name = cJSON_GetObjectItemCaseSensitive(root, "event");
    if (cJSON_IsString(name)) {
        Event e;
        e.name = name->valuestring;
        const cJSON* fields = cJSON_GetObjectItemCaseSensitive(root, "fields");
        const cJSON* f = nullptr;
        // Loops zero times when "fields" is absent. Values other than strings and numbers are left
        // out.
        cJSON_ArrayForEach(f, fields) {
            if (cJSON_IsString(f)) {
                e.fields[f->string] = f->valuestring;
            } else if (cJSON_IsNumber(f)) {
                char text[40];
                const double v = f->valuedouble;
                // Whole numbers get no fraction, so 1000 becomes "1000" and compares equal to a
                // wanted text; 0.5 becomes "0.5".
                std::snprintf(text, sizeof text, v == std::trunc(v) ? "%.0f" : "%.17g", v);
                e.fields[f->string] = text;
            }
        }
        out = e;
    }
    cJSON_Delete(root);
    return out;
}

void EventStream::takeLines() {
    // A read can end in the middle of a line; that tail stays in partial_ until its newline
    // arrives.
    partial_ += process_.takeOutput();
    size_t start = 0;
    for (size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1)
        if (auto e = parse(partial_.substr(start, end - start))) events_.push_back(std::move(*e));
    partial_.erase(0, start);
    if (events_.size() > kMaxKept) {
        const size_t drop = events_.size() - kMaxKept;
        events_.erase(events_.begin(), events_.begin() + static_cast<long>(drop));
        // Keeps the cursor on the same event: with 5 dropped, 100 becomes 95 and 3 becomes 0.
        cursor_ = cursor_ > drop ? cursor_ - drop : 0;
    }
}

void EventStream::pump(std::chrono::milliseconds timeout) {
    process_.pump(timeout);
    takeLines();
}

template <typename Match>
std::optional<Event> EventStream::waitUntil(Match matches, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Comes before the deadline check, so events that have already arrived match even with a
        // zero timeout.
        takeLines();
        for (size_t i = cursor_; i < events_.size(); ++i)
            if (matches(events_[i])) {
                cursor_ = i + 1;
                return events_[i];
            }
        // Worked out anew each round, since pump returns as soon as either stream delivers
        // something.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        if (!process_.pump(left)) {  // both streams closed: nothing more can come
            takeLines();
            for (size_t i = cursor_; i < events_.size(); ++i)
                if (matches(events_[i])) {
                    cursor_ = i + 1;
                    return events_[i];
                }
            return std::nullopt;
        }
    }
}

std::optional<Event> EventStream::waitFor(const std::string& name, std::chrono::milliseconds timeout,
                                          const FieldValues& want) {
    return waitUntil(
        [&](const Event& e) {
            if (e.name != name) return false;
            // text() gives "" for a missing key, so the count tells a missing field from an empty
            // one.
            for (const auto& [key, value] : want)
                if (e.text(key) != value || !e.fields.count(key)) return false;
            return true;
        },
        timeout);
}

// The earliest matching event wins, whatever the order of `names`.
std::optional<Event> EventStream::waitForAny(const std::vector<std::string>& names, std::chrono::milliseconds timeout) {
    return waitUntil(
        [&](const Event& e) {
            for (const std::string& n : names)
                if (e.name == n) return true;
            return false;
        },
        timeout);
}

std::string EventStream::describe() const {
    constexpr size_t kShown = 80;  // the latest ones tell what went wrong
    std::string out;
    // With 100 events this starts at index 20. No line is marked when the cursor is past the last
    // event.
    for (size_t i = events_.size() > kShown ? events_.size() - kShown : 0; i < events_.size(); ++i) {
        out += (i == cursor_ ? "> " : "  ") + events_[i].name;
        for (const auto& [key, value] : events_[i].fields) out += " " + key + "=" + value;
        out += "\n";
    }
    return out;
}

}  // namespace e2etest
