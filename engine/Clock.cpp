/*
 * Answers time queries from the system clock or, once fixed, from a stored millisecond value.
 * Seconds and both calendar breakdowns derive from nowMillis(), so a pinned time shows in all of
 * them.
 */
#include "engine/Clock.h"

#include <atomic>
#include <chrono>

namespace engine {
namespace {
std::atomic<bool> fixed{false};
std::atomic<double> fixedMillis{0};
}  // namespace

double Clock::nowMillis() {
    if (fixed.load()) return fixedMillis.load();
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

time_t Clock::now() { return static_cast<time_t>(nowMillis() / 1000.0); }

void Clock::setFixed(time_t seconds) {
    // The value goes in before the flag, so another thread that sees the flag does not read the
    // older time.
    fixedMillis.store(static_cast<double>(seconds) * 1000.0);
    fixed.store(true);
}

void Clock::advance(double seconds) {
    // A clock still on system time freezes at the present moment plus the given seconds.
    double cur = nowMillis();
    fixedMillis.store(cur + seconds * 1000.0);
    fixed.store(true);
}

void Clock::useSystem() { fixed.store(false); }
bool Clock::isFixed() { return fixed.load(); }

struct tm Clock::localTime() {
    time_t t = now();
    struct tm out {};
    localtime_r(&t, &out);
    return out;
}

struct tm Clock::utcTime() {
    time_t t = now();
    struct tm out {};
    gmtime_r(&t, &out);
    return out;
}

}  // namespace engine
