#include "server/lookup/instance_directory.h"

#include "server/log.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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
        else if (field == "expires") rec.expiresUnixMs = std::strtoll(value.c_str(), nullptr, 10);
        else if (field == "signature") rec.signature = value;
        else if (field == "wsport") rec.wsPort = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
        else if (field == "tlsport") rec.tlsPort = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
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

// At most kMostInstances members, in pages, however many the set holds.
bool InstanceDirectory::members(std::vector<std::string>& out) {
    std::string cursor = "0";
    do {
        Reply page{static_cast<redisReply*>(
            redisCommand(ctx_, "SSCAN %s %s COUNT 256", server::kInstanceSetKey, cursor.c_str()))};
        if (!page.r || page.r->type != REDIS_REPLY_ARRAY || page.r->elements != 2) return false;
        cursor.assign(page.r->element[0]->str, page.r->element[0]->len);
        const redisReply* batch = page.r->element[1];
        for (size_t i = 0; i < batch->elements && out.size() < kMostInstances; ++i)
            out.emplace_back(batch->element[i]->str, batch->element[i]->len);
    } while (cursor != "0" && out.size() < kMostInstances);
    if (cursor != "0" && !warnedMany_) {
        server::logLine("the directory lists more than %zu instances: only that many are read", kMostInstances);
        warnedMany_ = true;
    }
    return true;
}

void InstanceDirectory::setClusterSecrets(std::vector<std::string> secrets) {
    std::lock_guard<std::mutex> lock(secretsMutex_);
    secrets_ = std::move(secrets);
}

bool InstanceDirectory::trusted(const ListedInstance& listed, const std::vector<std::string>& secrets) {
    constexpr int64_t kMostAheadMs = 10 * 60 * 1000;  // no instance writes an expiry further ahead
    const server::InstanceRecord& r = listed.record;
    const int64_t now = server::unixMillisNow();
    const bool signedWithOne = std::any_of(secrets.begin(), secrets.end(), [&](const std::string& secret) {
        return server::recordTrusted(secret, r, now, kMostAheadMs);
    });
    const char* why = nullptr;
    if (!listed.expires) why = "it never expires";
    else if (!secrets.empty() && !signedWithOne)
        why = "it is not signed with the cluster secret, or its expiry is not near";
    if (!why) return true;
    if (refused_.size() >= 4096) refused_.clear();  // an attacker's new entries cost a line each, no more
    if (refused_.insert(r.name() + " " + r.signature).second)
        server::logLine("instance entry %s ignored: %s", r.name().c_str(), why);
    return false;
}

// One command and one line for every entry whose record is gone.
void InstanceDirectory::dropListed(const std::vector<std::string>& addresses) {
    if (addresses.empty()) return;
    std::vector<const char*> argv{"SREM", server::kInstanceSetKey};
    std::vector<size_t> lengths{4, std::strlen(server::kInstanceSetKey)};
    for (const std::string& a : addresses) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    Reply gone{static_cast<redisReply*>(
        redisCommandArgv(ctx_, static_cast<int>(argv.size()), argv.data(), lengths.data()))};
    if (addresses.size() == 1) server::logLine("instance %s expired: dropped", addresses[0].c_str());
    else server::logLine("%zu instances expired: dropped", addresses.size());
}

std::optional<std::vector<ListedInstance>> InstanceDirectory::read() {
    // Expiries count from before the read: the cached entry never outlives the record.
    const auto readStart = std::chrono::steady_clock::now();
    std::vector<std::string> secrets;
    {
        std::lock_guard<std::mutex> lock(secretsMutex_);
        secrets = secrets_;
    }
    std::vector<std::string> addresses;
    if (!members(addresses)) return std::nullopt;
    for (const std::string& a : addresses) {
        redisAppendCommand(ctx_, "HGETALL %b", server::instanceKey(a).data(), server::instanceKey(a).size());
        redisAppendCommand(ctx_, "PTTL %b", server::instanceKey(a).data(), server::instanceKey(a).size());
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
        if ((listed.record.address == a || namedBy(listed.record, a)) && trusted(listed, secrets))
            out.push_back(std::move(listed));
    }
    dropListed(expired);
    return out;
}

}  // namespace gridlark::lookup
