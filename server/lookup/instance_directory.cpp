#include "server/lookup/instance_directory.h"

#include "server/log.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace gridlark::lookup {

using server::InstanceRecord;

namespace {
struct Reply {
    redisReply* r = nullptr;
    ~Reply() {
        if (r) freeReplyObject(r);
    }
};

InstanceRecord recordFrom(const redisReply* hash) {
    InstanceRecord rec;
    for (size_t i = 0; i + 1 < hash->elements; i += 2) {
        std::string field(hash->element[i]->str, hash->element[i]->len);
        std::string value(hash->element[i + 1]->str, hash->element[i + 1]->len);
        if (field == "address") rec.address = value;
        else if (field == "sessions") rec.sessions = std::strtoll(value.c_str(), nullptr, 10);
        else if (field == "rooms") rec.rooms = std::strtoll(value.c_str(), nullptr, 10);
        else if (field == "pools") rec.pools = server::splitPools(value);
        else if (field == "port") rec.port = static_cast<int>(std::clamp<long long>(std::strtoll(value.c_str(), nullptr, 10), 0, 65535));
        else if (field == "wsport") rec.wsPort = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
    }
    return rec;
}
}  // namespace

bool namedBy(const InstanceRecord& r, const std::string& name) {
    auto advertised = server::parseAdvertise(name, r.port);
    return advertised && advertised->address == r.address && advertised->port == r.port;
}

InstanceDirectory::~InstanceDirectory() {
    if (ctx_) redisFree(ctx_);
}

std::optional<std::vector<ListedInstance>> InstanceDirectory::live() {
    // One retry on a fresh connection: Redis may have restarted since the last request.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ctx_) {
            std::string error;
            ctx_ = server::connectRedis(redis_, error);
            if (!ctx_) {
                server::logWarn("cannot reach Redis at %s:%d: %s", redis_.host.c_str(), redis_.port, error.c_str());
                return std::nullopt;
            }
        }
        if (auto found = read()) return found;
        redisFree(ctx_);
        ctx_ = nullptr;
    }
    return std::nullopt;
}

std::optional<std::vector<ListedInstance>> InstanceDirectory::read() {
    // Expiries count from before the read: the cached entry never outlives the record.
    const auto readStart = std::chrono::steady_clock::now();
    Reply members{static_cast<redisReply*>(redisCommand(ctx_, "SMEMBERS %s", server::kInstanceSetKey))};
    if (!members.r || members.r->type != REDIS_REPLY_ARRAY) return std::nullopt;
    std::vector<std::string> addresses;
    for (size_t i = 0; i < members.r->elements; ++i)
        addresses.emplace_back(members.r->element[i]->str, members.r->element[i]->len);
    for (const std::string& a : addresses) {
        redisAppendCommand(ctx_, "HGETALL %s", server::instanceKey(a).c_str());
        redisAppendCommand(ctx_, "PTTL %s", server::instanceKey(a).c_str());
    }
    std::vector<ListedInstance> out;
    std::vector<std::string> expired;
    for (const std::string& a : addresses) {
        Reply hash, ttl;
        if (redisGetReply(ctx_, reinterpret_cast<void**>(&hash.r)) != REDIS_OK || !hash.r) return std::nullopt;
        if (redisGetReply(ctx_, reinterpret_cast<void**>(&ttl.r)) != REDIS_OK || !ttl.r) return std::nullopt;
        if (hash.r->type != REDIS_REPLY_ARRAY) continue;
        if (hash.r->elements == 0) {
            expired.push_back(a);
            continue;
        }
        ListedInstance listed{recordFrom(hash.r), std::nullopt};
        if (ttl.r->type == REDIS_REPLY_INTEGER && ttl.r->integer >= 0)
            listed.expires = readStart + std::chrono::milliseconds(ttl.r->integer);
        // A record is the one its set entry names: by its address (as instances named
        // themselves before they had ports), or by the name it advertised.
        listed.record.id = a;
        if (listed.record.address == a || namedBy(listed.record, a)) out.push_back(std::move(listed));
    }
    for (const std::string& a : expired) {
        Reply gone{static_cast<redisReply*>(redisCommand(ctx_, "SREM %s %s", server::kInstanceSetKey, a.c_str()))};
        server::logLine("instance %s expired: dropped", a.c_str());
    }
    return out;
}

}  // namespace gridlark::lookup
