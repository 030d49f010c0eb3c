#include "server/sender_budget.h"

#include <algorithm>

namespace gridlark::server {

SenderBudget::Verdict SenderBudget::admit(const SenderBudgetLimits& limits, TimePoint now) {
    if (limits.bytesPerSecond <= 0) return Verdict::Ok;
    const double burst = limits.bytesPerSecond * limits.burstSeconds;
    if (!started_) {
        started_ = true;
        left_ = burst;
        refilled_ = now;
    }
    left_ = std::min(burst, left_ + std::chrono::duration<double>(now - refilled_).count() * limits.bytesPerSecond);
    refilled_ = now;
    if (left_ >= burst / 2) overSince_ = TimePoint{};
    if (left_ >= 0) return Verdict::Ok;
    if (overSince_ == TimePoint{}) overSince_ = now;
    if (now - overSince_ > std::chrono::duration<double>(limits.closeAfterSeconds)) return Verdict::Close;
    return Verdict::Throttled;
}

}  // namespace gridlark::server
