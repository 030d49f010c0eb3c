// Where players of a pool were lately sent, shared in Redis by every look-up behind one
// balancer, so two players who pick one table at the same moment meet even when each asks
// another look-up. The first look-up to send a player of the pool claims it for the pool
// window (SET NX with an expiry); the others read that claim in the same command.
#pragma once
#include "server/cluster_keys.h"

#include <chrono>
#include <optional>
#include <string>

namespace gridlark::lookup {

std::string latelyKey(const std::string& pool);  // "gridlark:lately:POOL"

class LatelySent {
public:
    using Clock = std::chrono::steady_clock;
    LatelySent(server::RedisAddress redis, Clock::duration window) : redis_(std::move(redis)), window_(window) {}
    ~LatelySent();
    LatelySent(const LatelySent&) = delete;
    LatelySent& operator=(const LatelySent&) = delete;

    // The instance the pool is claimed for: `proposed` when this call claimed it, else the
    // claim another look-up made. Nothing when Redis cannot be asked (the caller then keeps
    // to its own memory); after a failure it is not asked again for a second, so a Redis
    // that hangs costs one timeout a second, not one per answer.
    std::optional<std::string> claim(const std::string& pool, const std::string& proposed, Clock::time_point now);

private:
    server::RedisAddress redis_;
    Clock::duration window_;
    struct redisContext* ctx_ = nullptr;  // the answering thread's only
    Clock::time_point retryAfter_{};
};

}  // namespace gridlark::lookup
