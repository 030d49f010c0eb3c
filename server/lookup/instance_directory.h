// The live instances as Redis holds them. Entries whose record expired (a dead instance)
// are dropped from the set as they are met. Anybody who reaches Redis can write there, so an
// entry counts only when it expires (a forged one need not) and, with a cluster secret, is
// signed with one of them and its expiry is near; others are ignored, each said once. However many
// members the set holds, one read takes at most kMostInstances of them.
#pragma once
#include "server/cluster_keys.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>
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
    static constexpr size_t kMostInstances = 16384;

    // An entry counts when it is signed with any of `clusterSecrets` (none: entries are not checked).
    explicit InstanceDirectory(server::RedisAddress redis, std::vector<std::string> clusterSecrets = {})
        : redis_(std::move(redis)), secrets_(std::move(clusterSecrets)) {}
    ~InstanceDirectory();
    InstanceDirectory(const InstanceDirectory&) = delete;
    InstanceDirectory& operator=(const InstanceDirectory&) = delete;

    // Nothing when Redis cannot be reached.
    std::optional<std::vector<ListedInstance>> live();
    // Any thread: the secrets the next read checks entries against (a roll-over holds two).
    void setClusterSecrets(std::vector<std::string> secrets);

private:
    std::optional<std::vector<ListedInstance>> read();
    bool members(std::vector<std::string>& out);
    bool trusted(const ListedInstance& listed, const std::vector<std::string>& secrets);
    void dropListed(const std::vector<std::string>& addresses);

    server::RedisAddress redis_;
    std::mutex secretsMutex_;
    std::vector<std::string> secrets_;
    redisContext* ctx_ = nullptr;
    std::set<std::string> refused_;  // entries (address and signature) ignored and said so; bounded
    bool warnedMany_ = false;
};

}  // namespace gridlark::lookup
