#include "server/cluster_registry.h"

#include "server/log.h"
#include "server/server_metrics.h"

#include <hiredis/hiredis.h>

#include <algorithm>

namespace gridlark::server {

namespace {
constexpr int kExpiryHeartbeats = 3;

bool replyOk(redisReply* r) { return r && r->type != REDIS_REPLY_ERROR; }
}  // namespace

ClusterRegistry::ClusterRegistry(RedisAddress redis, Advertised advertise, double heartbeatSeconds, int wsPort)
    : redis_(std::move(redis)),
      address_(std::move(advertise.name)),
      playerAddress_(std::move(advertise.address)),
      port_(std::to_string(advertise.port)),
      heartbeat_(std::max<int64_t>(10, static_cast<int64_t>(heartbeatSeconds * 1000))),
      wsPort_(wsPort) {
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

void ClusterRegistry::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        InstanceLoad load = latest_;
        poolsChanged_ = false;
        lock.unlock();
        if (!load.listed) {
            if (entryWritten_ && ensureConnected()) removeEntry();
        } else if (ensureConnected() && !writeEntry(load)) {
            disconnect();
            serverMetrics().directoryAway = true;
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
    logLine("cluster: registered as %s in Redis at %s:%d", address_.c_str(), redis_.host.c_str(), redis_.port);
    warnedDown_ = false;
    serverMetrics().directoryAway = false;
    return true;
}

void ClusterRegistry::disconnect() {
    if (ctx_) redisFree(ctx_);
    ctx_ = nullptr;
}

bool ClusterRegistry::writeEntry(const InstanceLoad& load) {
    std::string key = instanceKey(address_);
    std::string sessions = std::to_string(load.sessions);
    std::string rooms = std::to_string(load.rooms);
    std::string pools = joinPools(load.pools);
    std::string ttl = std::to_string(heartbeat_.count() * kExpiryHeartbeats);
    std::string wsPort = std::to_string(wsPort_);
    redisAppendCommand(ctx_, "MULTI");
    redisAppendCommand(ctx_, "HSET %s address %s port %s sessions %s rooms %s pools %s wsport %s", key.c_str(),
                       playerAddress_.c_str(), port_.c_str(), sessions.c_str(), rooms.c_str(), pools.c_str(),
                       wsPort.c_str());
    redisAppendCommand(ctx_, "PEXPIRE %s %s", key.c_str(), ttl.c_str());
    redisAppendCommand(ctx_, "SADD %s %s", kInstanceSetKey, address_.c_str());
    redisAppendCommand(ctx_, "EXEC");
    bool ok = true;
    entryWritten_ = true;
    for (int i = 0; i < 5; ++i) {
        void* reply = nullptr;
        if (redisGetReply(ctx_, &reply) != REDIS_OK) return false;
        ok = ok && replyOk(static_cast<redisReply*>(reply));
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
