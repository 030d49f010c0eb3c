#include "server/cluster_registry.h"

#include "server/log.h"
#include "server/server_metrics.h"

#include <hiredis/hiredis.h>

#include <algorithm>

namespace gridlark::server {

namespace {
constexpr int kExpiryHeartbeats = 3;

}  // namespace

ClusterRegistry::ClusterRegistry(RedisAddress redis, Advertised advertise, double heartbeatSeconds, int wsPort,
                                 std::optional<std::string> secret)
    : redis_(std::move(redis)),
      address_(std::move(advertise.name)),
      playerAddress_(std::move(advertise.address)),
      port_(advertise.port),
      heartbeat_(std::max<int64_t>(10, static_cast<int64_t>(heartbeatSeconds * 1000))),
      wsPort_(wsPort),
      secret_(std::move(secret)) {
    thread_ = std::thread([this] { run(); });
}

ClusterRegistry::~ClusterRegistry() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ClusterRegistry::publish(InstanceLoad load) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (load.pools != latest_.pools || load.listed != latest_.listed) poolsChanged_ = true;
    latest_ = std::move(load);
    if (poolsChanged_) wake_.notify_one();
}

void ClusterRegistry::setSecret(std::optional<std::string> secret) {
    std::lock_guard<std::mutex> lock(mutex_);
    secret_ = std::move(secret);
}

void ClusterRegistry::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        InstanceLoad load = latest_;
        poolsChanged_ = false;
        lock.unlock();
        if (!load.listed) {
            if (entryWritten_ && ensureConnected()) removeEntry();
        } else if (ensureConnected()) {
            std::string error;
            bool written = writeEntry(load, error);
            report(written, error);
            if (!written) {
                disconnect();
                serverMetrics().directoryAway = true;
            }
        }
        lock.lock();
        wake_.wait_for(lock, heartbeat_, [&] { return stopping_ || poolsChanged_; });
    }
    lock.unlock();
    if (ensureConnected()) removeEntry();
    disconnect();
}

bool ClusterRegistry::ensureConnected() {
    if (ctx_) return true;
    std::string error;
    ctx_ = connectRedis(redis_, error);
    if (!ctx_) {
        if (!warnedDown_) logWarn("cluster: cannot reach Redis at %s:%d: %s", redis_.host.c_str(), redis_.port,
                                  error.c_str());
        warnedDown_ = true;
        serverMetrics().directoryAway = true;
        return false;
    }
    warnedDown_ = false;
    serverMetrics().directoryAway = false;
    return true;
}

// "registered" only once an entry is in; a write that fails (say, refused for want of AUTH)
// is said once, never taken for a registration.
void ClusterRegistry::report(bool written, const std::string& error) {
    if (written && !registered_)
        logLine("cluster: registered as %s in Redis at %s:%d", address_.c_str(), redis_.host.c_str(), redis_.port);
    if (!written && !warnedWrite_)
        logLine("cluster: the entry of %s was not written to Redis: %s", address_.c_str(), error.c_str());
    if (written) warnedWrite_ = false;
    else warnedWrite_ = true;
    registered_ = written;
}

void ClusterRegistry::disconnect() {
    if (ctx_) redisFree(ctx_);
    ctx_ = nullptr;
}

bool ClusterRegistry::writeEntry(const InstanceLoad& load, std::string& error) {
    const int64_t ttl = heartbeat_.count() * kExpiryHeartbeats;
    InstanceRecord record;
    record.address = playerAddress_;
    record.port = port_;
    record.id = address_;
    record.sessions = load.sessions;
    record.rooms = load.rooms;
    record.pools = load.pools;
    record.wsPort = wsPort_;
    record.expiresUnixMs = unixMillisNow() + ttl;
    record.tlsPort = tlsPort_;
    std::optional<std::string> secret;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        secret = secret_;
    }
    if (secret) record.signature = recordSignature(*secret, record);
    std::string key = instanceKey(address_);
    std::string sessions = std::to_string(record.sessions);
    std::string rooms = std::to_string(record.rooms);
    std::string pools = joinPools(record.pools);
    std::string wsPort = std::to_string(record.wsPort);
    std::string port = std::to_string(record.port);
    std::string expires = std::to_string(record.expiresUnixMs);
    std::string ttlText = std::to_string(ttl);
    redisAppendCommand(ctx_, "MULTI");
    std::string tlsPort = std::to_string(record.tlsPort);
    redisAppendCommand(ctx_,
                       "HSET %s address %s port %s sessions %s rooms %s pools %s wsport %s tlsport %s expires %s signature %s",
                       key.c_str(), record.address.c_str(), port.c_str(), sessions.c_str(), rooms.c_str(),
                       pools.c_str(), wsPort.c_str(), tlsPort.c_str(), expires.c_str(), record.signature.c_str());
    redisAppendCommand(ctx_, "PEXPIRE %s %s", key.c_str(), ttlText.c_str());
    redisAppendCommand(ctx_, "SADD %s %s", kInstanceSetKey, address_.c_str());
    redisAppendCommand(ctx_, "EXEC");
    bool ok = true;
    entryWritten_ = true;
    for (int i = 0; i < 5; ++i) {
        void* reply = nullptr;
        if (redisGetReply(ctx_, &reply) != REDIS_OK) {
            error = ctx_->errstr;
            return false;
        }
        auto* r = static_cast<redisReply*>(reply);
        // EXEC answers an array of the queued commands' replies; a nil EXEC means it was aborted.
        bool replyOk = r && r->type != REDIS_REPLY_ERROR && !(i == 4 && r->type == REDIS_REPLY_NIL);
        if (r && i == 4 && r->type == REDIS_REPLY_ARRAY)
            for (size_t e = 0; e < r->elements; ++e)
                if (r->element[e]->type == REDIS_REPLY_ERROR) replyOk = false;
        if (!replyOk && error.empty()) error = r && r->type == REDIS_REPLY_ERROR ? r->str : "the transaction was not run";
        ok = ok && replyOk;
        freeReplyObject(reply);
    }
    return ok;
}

void ClusterRegistry::removeEntry() {
    std::string key = instanceKey(address_);
    for (redisReply* r : {static_cast<redisReply*>(redisCommand(ctx_, "DEL %s", key.c_str())),
                          static_cast<redisReply*>(redisCommand(ctx_, "SREM %s %s", kInstanceSetKey, address_.c_str()))})
        if (r) freeReplyObject(r);
    entryWritten_ = false;
    logLine("cluster: removed %s from Redis", address_.c_str());
}

}  // namespace gridlark::server
