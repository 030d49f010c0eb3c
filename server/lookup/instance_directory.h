// The live instances as Redis holds them. Entries whose record expired (a dead instance)
// are dropped from the set as they are met.
#pragma once
#include "server/cluster_keys.h"

#include <chrono>
#include <optional>
#include <vector>

struct redisContext;

namespace gridlark::lookup {

// An instance's record and when Redis drops it unless its heartbeat renews it (none: no expiry).
struct ListedInstance {
    server::InstanceRecord record;
    std::optional<std::chrono::steady_clock::time_point> expires;
};

class InstanceDirectory {
public:
    explicit InstanceDirectory(server::RedisAddress redis) : redis_(std::move(redis)) {}
    ~InstanceDirectory();
    InstanceDirectory(const InstanceDirectory&) = delete;
    InstanceDirectory& operator=(const InstanceDirectory&) = delete;

    // Nothing when Redis cannot be reached.
    std::optional<std::vector<ListedInstance>> live();

private:
    std::optional<std::vector<ListedInstance>> read();

    server::RedisAddress redis_;
    redisContext* ctx_ = nullptr;
};

}  // namespace gridlark::lookup
