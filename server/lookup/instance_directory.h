// The live instances as Redis holds them. Entries whose record expired (a dead instance)
// are dropped from the set as they are met.
#pragma once
#include "server/cluster_keys.h"

#include <optional>
#include <vector>

struct redisContext;

namespace gridlark::lookup {

class InstanceDirectory {
public:
    explicit InstanceDirectory(server::RedisAddress redis) : redis_(std::move(redis)) {}
    ~InstanceDirectory();
    InstanceDirectory(const InstanceDirectory&) = delete;
    InstanceDirectory& operator=(const InstanceDirectory&) = delete;

    // Nothing when Redis cannot be reached.
    std::optional<std::vector<server::InstanceRecord>> live();

private:
    std::optional<std::vector<server::InstanceRecord>> read();

    server::RedisAddress redis_;
    redisContext* ctx_ = nullptr;
};

}  // namespace gridlark::lookup
