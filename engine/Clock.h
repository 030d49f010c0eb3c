// The one wall clock of the process. Game code reads calendar time here (turn times, room names,
// the daily wheel) so tests can pin it.
#pragma once

#include <ctime>

namespace engine {

class Clock {
public:
    static time_t now();                  // seconds since the epoch (UTC)
    static double nowMillis();            // milliseconds since the epoch, fractional
    static void setFixed(time_t seconds); // tests: freeze the clock at this instant
    static void advance(double seconds);  // tests: move a frozen clock forward
    static void useSystem();              // back to the real clock
    static bool isFixed();
    static struct tm localTime();         // now() broken down in local time
    static struct tm utcTime();           // now() broken down in UTC
};

}  // namespace engine
