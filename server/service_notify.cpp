#include "server/service_notify.h"

#ifdef GRIDLARK_HAVE_LIBSYSTEMD
#include <systemd/sd-daemon.h>
#endif

namespace gridlark::server {

namespace {
void notify(const char* state) {
#ifdef GRIDLARK_HAVE_LIBSYSTEMD
    sd_notify(0, state);
#else
    (void)state;
#endif
}
}  // namespace

ServiceNotifier::ServiceNotifier() {
#ifdef GRIDLARK_HAVE_LIBSYSTEMD
    uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) > 0 && usec > 0) every_ = std::chrono::microseconds(usec / 2);
#endif
}

void ServiceNotifier::ready() { notify("READY=1"); }
void ServiceNotifier::reloading() { notify("RELOADING=1"); }
void ServiceNotifier::reloaded() { notify("READY=1"); }
void ServiceNotifier::stopping() { notify("STOPPING=1"); }

void ServiceNotifier::alive(Clock::time_point now) {
    if (every_ == Clock::duration::zero() || now < next_) return;
    next_ = now + every_;
    notify("WATCHDOG=1");
}

}  // namespace gridlark::server
