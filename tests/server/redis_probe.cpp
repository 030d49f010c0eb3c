#include "redis_probe.h"

#include "server/cluster_keys.h"

#include <hiredis/hiredis.h>

#include <thread>

namespace servertest {

namespace {
struct Reply {
    redisReply* r = nullptr;
    ~Reply() {
        if (r) freeReplyObject(r);
    }
};

Reply run(redisContext* c, const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    for (const std::string& a : args) {
        argv.push_back(a.data());
        lens.push_back(a.size());
    }
    return Reply{static_cast<redisReply*>(redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data()))};
}
}  // namespace

RedisProbe::RedisProbe(const std::string& url) {
    auto a = gridlark::server::parseRedisUrl(url);
    std::string error;
    if (a) ctx_ = gridlark::server::connectRedis(*a, error);
    if (ctx_) command({"FLUSHDB"});
}

RedisProbe::~RedisProbe() {
    if (ctx_) redisFree(ctx_);
}

std::map<std::string, std::string> RedisProbe::hash(const std::string& key) {
    std::map<std::string, std::string> out;
    Reply r = run(ctx_, {"HGETALL", key});
    if (r.r && r.r->type == REDIS_REPLY_ARRAY)
        for (size_t i = 0; i + 1 < r.r->elements; i += 2) out[r.r->element[i]->str] = r.r->element[i + 1]->str;
    return out;
}

std::vector<std::string> RedisProbe::members(const std::string& key) {
    std::vector<std::string> out;
    Reply r = run(ctx_, {"SMEMBERS", key});
    if (r.r && r.r->type == REDIS_REPLY_ARRAY)
        for (size_t i = 0; i < r.r->elements; ++i) out.emplace_back(r.r->element[i]->str);
    return out;
}

void RedisProbe::command(const std::vector<std::string>& args) { run(ctx_, args); }

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace servertest
