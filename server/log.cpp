#include "server/log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <unordered_map>

namespace gridlark::server {

namespace {
using LogClock = std::chrono::steady_clock;

constexpr double kBurstLines = 20.0;
constexpr double kLinesPerSecond = 5.0;

struct Budget {
    double lines = kBurstLines;
    LogClock::time_point refilled = LogClock::now();
    uint64_t held = 0;  // lines not written since the last summary
};

std::atomic<bool> gQuiet{false};  // read by the writer and cluster threads too
const char* gName = "gridlark-server";
// Only the loop thread charges lines to a connection; the writer and cluster threads log with
// source 0 and never touch the budgets.
thread_local uint64_t gSource = 0;  // 0: no connection, not limited
std::unordered_map<uint64_t, Budget> gBudgets;

void write(const char* line) { std::fprintf(stderr, "%s: %s\n", gName, line); }

void summarise(uint64_t source, Budget& b) {
    if (b.held == 0) return;
    char line[128];
    std::snprintf(line, sizeof line, "conn %llu: %llu more log lines held back (over its log budget)",
                  (unsigned long long)source, (unsigned long long)b.held);
    write(line);
    b.held = 0;
}

void refill(Budget& b, LogClock::time_point now) {
    double elapsed = std::chrono::duration<double>(now - b.refilled).count();
    b.refilled = now;
    b.lines = std::min(kBurstLines, b.lines + elapsed * kLinesPerSecond);
}

bool mayWrite(uint64_t source) {
    Budget& b = gBudgets[source];
    refill(b, LogClock::now());
    if (b.lines >= 1.0) {
        b.lines -= 1.0;
        return true;
    }
    ++b.held;
    return false;
}
}  // namespace

void setLogQuiet(bool quiet) { gQuiet = quiet; }
void setLogName(const char* program) { gName = program; }

void logLine(const char* fmt, ...) {
    if (gQuiet) return;
    if (gSource != 0 && !mayWrite(gSource)) return;
    char line[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    write(line);
}

LogSource::LogSource(uint64_t source) : previous_(gSource) { gSource = source; }
LogSource::~LogSource() { gSource = previous_; }

void forgetLogSource(uint64_t source) {
    auto it = gBudgets.find(source);
    if (it == gBudgets.end()) return;
    if (!gQuiet) summarise(source, it->second);
    gBudgets.erase(it);
}

void flushLogSummaries() {
    LogClock::time_point now = LogClock::now();
    for (auto it = gBudgets.begin(); it != gBudgets.end();) {
        if (!gQuiet) summarise(it->first, it->second);
        refill(it->second, now);
        // A full budget says nothing a new one would not: keep only the busy ones.
        if (it->second.lines >= kBurstLines - 1.0) it = gBudgets.erase(it);
        else ++it;
    }
}

}  // namespace gridlark::server
