// What one sender's requests may make the server queue for other players: a bucket of bytes
// refilled at a steady rate. A sender in debt is refused until it has earned its way back;
// one that never gets back to half the bucket for a while is closed. The receivers are never
// closed for what somebody else sent.
#pragma once
#include "server/room.h"

#include <cstddef>

namespace gridlark::server {

struct SenderBudgetLimits {
    double bytesPerSecond = 32 * 1024;  // 0: no limit
    double burstSeconds = 4;
    double closeAfterSeconds = 10;
};

class SenderBudget {
public:
    enum class Verdict { Ok, Throttled, Close };
    // Refills to `now`; what the sender's next request may do.
    Verdict admit(const SenderBudgetLimits& limits, TimePoint now);
    void charge(size_t bytes) { left_ -= static_cast<double>(bytes); }
    bool throttled() const { return overSince_ != TimePoint{}; }

private:
    bool started_ = false;
    double left_ = 0;
    TimePoint refilled_{};
    TimePoint overSince_{};  // went into debt and has not been back to half since; epoch when not
};

}  // namespace gridlark::server
