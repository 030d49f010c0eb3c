#include "server/cluster_keys.h"

#include "server/key_source.h"
#include "protocol/Sha1.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>

namespace gridlark::server {

std::optional<RedisAddress> parseRedisUrl(const std::string& url) {
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    int database = 0;
    // Tested before the database part is cut off, so an '@' after the slash is refused too.
    if (rest.find('@') != std::string::npos) return std::nullopt;
    if (size_t slash = rest.find('/'); slash != std::string::npos) {
        std::string db = rest.substr(slash + 1);
        rest.resize(slash);
        // A bare trailing slash is allowed and leaves database 0.
        if (!db.empty()) {
            auto [end, ec] = std::from_chars(db.data(), db.data() + db.size(), database);
            // from_chars stops at the first character it cannot use, so the end is compared as
            // well: "2x" is refused, not read as 2.
            if (ec != std::errc() || end != db.data() + db.size() || database < 0) return std::nullopt;
        }
    }
    RedisAddress a;
    a.database = database;
    size_t colon = rest.rfind(':');
    a.host = rest.substr(0, colon);
    if (colon != std::string::npos) {
        std::string port = rest.substr(colon + 1);
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), a.port);
        if (ec != std::errc() || end != port.data() + port.size() || a.port <= 0 || a.port > 65535)
            return std::nullopt;
    }
    if (a.host.empty()) return std::nullopt;
    return a;
}

redisContext* connectRedis(const RedisAddress& a, std::string& error) {
    timeval timeout{1, 0};
    redisContext* c = redisConnectWithTimeout(a.host.c_str(), a.port, timeout);
    if (!c || c->err) {
        error = c ? c->errstr : "out of memory";
        if (c) redisFree(c);
        return nullptr;
    }
    redisSetTimeout(c, timeout);
    if (!a.password.empty()) {
        auto* r = static_cast<redisReply*>(redisCommand(c, "AUTH %b", a.password.data(), a.password.size()));
        bool ok = r && r->type != REDIS_REPLY_ERROR;
        // Redis's own error names no password.
        error = ok ? "" : std::string("AUTH refused: ") + (r ? r->str : c->errstr);
        if (r) freeReplyObject(r);
        if (!ok) {
            redisFree(c);
            return nullptr;
        }
    }
    if (a.database != 0) {
        auto* r = static_cast<redisReply*>(redisCommand(c, "SELECT %d", a.database));
        bool ok = r && r->type != REDIS_REPLY_ERROR;
        error = ok ? "" : (r ? r->str : c->errstr);
        if (r) freeReplyObject(r);
        if (!ok) {
            redisFree(c);
            return nullptr;
        }
    }
    return c;
}

std::string instanceKey(const std::string& address) { return "gridlark:instance:" + address; }

std::optional<std::string> loadRedisPassword(const std::optional<std::string>& file, std::string& error) {
    return loadKey(file, "GRIDLARK_REDIS_PASSWORD", "Redis password", error);
}

std::optional<std::string> loadClusterSecret(const std::optional<std::string>& file, std::string& error) {
    return loadKey(file, "GRIDLARK_CLUSTER_SECRET", "cluster secret", error);
}

std::string recordSignature(const std::string& secret, const InstanceRecord& r) {
    const std::string message = "address=" + r.address + "\nsessions=" + std::to_string(r.sessions) +
                                "\nrooms=" + std::to_string(r.rooms) + "\npools=" + joinPools(r.pools) +
                                "\nwsport=" + std::to_string(r.wsPort) + "\nexpires=" + std::to_string(r.expiresUnixMs) +
                                // Only when named: an entry from an instance that names no port (or
                                // takes no TLS) still verifies.
                                (r.port != 0 ? "\nport=" + std::to_string(r.port) : std::string()) +
                                (r.tlsPort != 0 ? "\ntlsport=" + std::to_string(r.tlsPort) : std::string());
    protocol::Sha1Digest d = protocol::hmacSha1(secret, message);
    std::string hex;
    char pair[3];
    for (uint8_t b : d) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        hex += pair;
    }
    return hex;
}

bool recordTrusted(const std::string& secret, const InstanceRecord& r, int64_t nowUnixMs, int64_t maxAheadMs) {
    if (r.expiresUnixMs < nowUnixMs || r.expiresUnixMs > nowUnixMs + maxAheadMs) return false;
    const std::string expected = recordSignature(secret, r);
    if (r.signature.size() != expected.size()) return false;
    unsigned char diff = 0;  // in time independent of where they differ
    for (size_t i = 0; i < expected.size(); ++i) diff |= static_cast<unsigned char>(expected[i] ^ r.signature[i]);
    return diff == 0;
}

int64_t unixMillisNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int tableFee(int goldenRoom) {
    switch (goldenRoom) {
    case 1: return 2000;
    case 2: return 500;
    case 3: return 10000;
    default: return 1000;
    }
}

std::string poolName(int fee, int seats) { return std::to_string(fee) + "x" + std::to_string(seats); }

// Accepts one to nine digits, an 'x' and one seat digit from 2 to 4; nine digits still fit an int.
// In "1000x2" the 'x' is at 4 and one character follows; "1000x12" fails on length.
bool isPoolName(const std::string& text) {
    size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size() || x > 9 || text.size() - x - 1 > 1) return false;
    return std::all_of(text.begin(), text.begin() + x, [](char c) { return c >= '0' && c <= '9'; }) &&
           text[x + 1] >= '2' && text[x + 1] <= '4';
}

std::string joinPools(const std::vector<std::string>& pools) {
    std::string out;
    for (const std::string& p : pools) {
        if (!out.empty()) out += ',';
        out += p;
    }
    return out;
}

std::vector<std::string> splitPools(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        // Empty pieces are skipped, so "a,,b" gives two names and an empty text gives none,
        // matching what joinPools() makes of an empty list.
        if (comma > start) out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

std::optional<Advertised> parseAdvertise(const std::string& text, int listenPort) {
    Advertised a{text, text, listenPort};
    size_t colon = text.rfind(':');
    bool bracketed = !text.empty() && text.front() == '[';
    bool hostPort = colon != std::string::npos && (bracketed ? colon > 0 && text[colon - 1] == ']'
                                                             : text.find(':') == colon);
    if (hostPort) {
        std::string port = text.substr(colon + 1);
        a.address = text.substr(bracketed ? 1 : 0, bracketed ? colon - 2 : colon);
        a.port = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), a.port);
        if (ec != std::errc() || end != port.data() + port.size() || a.port < 1 || a.port > 65535) return std::nullopt;
    } else if (bracketed) {
        return std::nullopt;
    }
    if (a.address.empty() || a.address.find_first_of(" \t\r\n") != std::string::npos) return std::nullopt;
    return a;
}

std::optional<std::string> chooseInstance(const std::vector<InstanceRecord>& live, const std::string& pool) {
    auto lighter = [](const InstanceRecord* a, const InstanceRecord* b) {
        if (a->sessions != b->sessions) return a->sessions < b->sessions;
        return a->name() < b->name();
    };
    const InstanceRecord* filling = nullptr;
    const InstanceRecord* least = nullptr;
    for (const InstanceRecord& r : live) {
        bool holds = !pool.empty() && std::find(r.pools.begin(), r.pools.end(), pool) != r.pools.end();
        if (holds && (!filling || lighter(&r, filling))) filling = &r;
        if (!least || lighter(&r, least)) least = &r;
    }
    if (filling) return filling->name();
    if (least) return least->name();
    return std::nullopt;
}

}  // namespace gridlark::server
