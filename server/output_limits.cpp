#include "server/output_limits.h"

namespace gridlark::server {

const char* OutputWatch::check(size_t queued, const OutputLimits& limits, TimePoint now) {
    if (queued > limits.hardBytes) return "output over the hard limit (the client stopped reading)";
    if (queued <= limits.softBytes) {
        overSoftSince_ = TimePoint{};
        return nullptr;
    }
    if (overSoftSince_ == TimePoint{}) overSoftSince_ = now;
    if (now - overSoftSince_ > std::chrono::duration<double>(limits.softSeconds))
        return "output stayed over the soft limit (the client reads too slowly)";
    return nullptr;
}

}  // namespace gridlark::server
