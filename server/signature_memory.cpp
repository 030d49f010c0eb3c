#include "server/signature_memory.h"

namespace gridlark::server {

namespace {
std::chrono::nanoseconds nanos(double s) { return std::chrono::nanoseconds(static_cast<int64_t>(s * 1e9)); }
}  // namespace

SignatureMemory::SignatureMemory(double graceSeconds, double keepSeconds, size_t capacity)
    : grace_(nanos(graceSeconds)), keep_(nanos(keepSeconds)), capacity_(capacity) {}

void SignatureMemory::forgetOld(TimePoint now) {
    while (!order_.empty() && (now - order_.front().first > keep_ || order_.size() > capacity_)) {
        seen_.erase(order_.front().second);
        order_.pop_front();
    }
}

bool SignatureMemory::admit(const std::string& signature, const std::string& deviceTokenHash, TimePoint now) {
    forgetOld(now);
    auto [it, fresh] = seen_.try_emplace(signature, FirstUse{deviceTokenHash, now});
    if (fresh) {
        order_.emplace_back(now, signature);
        return true;
    }
    return it->second.deviceTokenHash == deviceTokenHash || now - it->second.when <= grace_;
}

}  // namespace gridlark::server
