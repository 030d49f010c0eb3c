#include "server/lookup/lately_sent.h"

#include "server/log.h"

#include <hiredis/hiredis.h>

namespace gridlark::lookup {

std::string latelyKey(const std::string& pool) { return "gridlark:lately:" + pool; }

LatelySent::~LatelySent() {
    if (ctx_) redisFree(ctx_);
}

std::optional<std::string> LatelySent::claim(const std::string& pool, const std::string& proposed,
                                             Clock::time_point now) {
    if (now < retryAfter_) return std::nullopt;
    if (!ctx_) {
        std::string error;
        ctx_ = server::connectRedis(redis_, error);
        if (!ctx_) {
            retryAfter_ = now + std::chrono::seconds(1);
            return std::nullopt;
        }
    }
    const long long ms = std::max<long long>(1, std::chrono::duration_cast<std::chrono::milliseconds>(window_).count());
    const std::string key = latelyKey(pool);
    // One round trip: claims the pool when nobody has, and tells the claim that stands.
    auto* r = static_cast<redisReply*>(
        redisCommand(ctx_, "SET %s %s NX GET PX %lld", key.c_str(), proposed.c_str(), ms));
    if (!r || r->type == REDIS_REPLY_ERROR) {
        if (r) server::logWarn("lately-sent memory in Redis: %s", r->str);
        if (r) freeReplyObject(r);
        redisFree(ctx_);
        ctx_ = nullptr;
        retryAfter_ = now + std::chrono::seconds(1);
        return std::nullopt;
    }
    std::optional<std::string> standing;
    if (r->type == REDIS_REPLY_STRING) standing = std::string(r->str, r->len);
    else standing = proposed;  // nil: there was no claim, and this call made it
    freeReplyObject(r);
    return standing;
}

}  // namespace gridlark::lookup
