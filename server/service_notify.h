// What a service manager (systemd) is told: ready once the program listens, stopping when it
// stops, and on each turn of the loop that it is alive, as often as the watchdog asks. A
// no-op outside systemd, or when built without libsystemd.
#pragma once
#include <chrono>

namespace gridlark::server {

class ServiceNotifier {
public:
    using Clock = std::chrono::steady_clock;

    ServiceNotifier();
    void ready();
    void reloading();
    void reloaded();
    void stopping();
    // Cheap when nothing is due; sends WATCHDOG=1 at half the watchdog's period.
    void alive(Clock::time_point now);

private:
    Clock::duration every_{0};  // zero: no watchdog
    Clock::time_point next_{};
};

}  // namespace gridlark::server
