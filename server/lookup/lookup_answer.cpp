#include "server/lookup/lookup_answer.h"

#include <algorithm>

namespace gridlark::lookup {

namespace {
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        // The cast keeps bytes of 0x80 and above, which are negative where char is signed and
        // would be dropped here.
        if (static_cast<unsigned char>(c) < 0x20) continue;  // addresses hold no control characters
        out += c;
    }
    return out + "\"";
}

LookupAnswer failure(int status, const char* why) { return {status, "{\"error\":" + jsonString(why) + "}"}; }

}  // namespace

bool fillingSomewhere(const std::vector<server::InstanceRecord>& live, const std::string& pool) {
    return std::any_of(live.begin(), live.end(), [&](const server::InstanceRecord& r) {
        return std::find(r.pools.begin(), r.pools.end(), pool) != r.pools.end();
    });
}

namespace {
bool isLive(const std::vector<server::InstanceRecord>& live, const std::string& address) {
    return std::any_of(live.begin(), live.end(), [&](const server::InstanceRecord& r) { return r.name() == address; });
}
}  // namespace

void SentSinceHeartbeat::addTo(std::vector<server::InstanceRecord>& live, Clock::time_point now) {
    std::map<std::string, Entry> kept;
    for (server::InstanceRecord& r : live) {
        Entry e = entries_.count(r.name()) ? entries_[r.name()] : Entry{};
        if (e.reported != r.sessions) e = Entry{r.sessions, 0, nextHeartbeat_++};  // a new heartbeat counts them itself
        r.sessions += e.sent;
        kept[r.name()] = e;
    }
    entries_.swap(kept);  // instances gone from the directory are forgotten
    for (auto it = pools_.begin(); it != pools_.end();) {
        bool keep = entries_.count(it->second.address) && recent(it->second, now);
        it = keep ? std::next(it) : pools_.erase(it);
    }
}

void SentSinceHeartbeat::count(const std::string& address, const std::string& pool, Clock::time_point now) {
    auto it = entries_.find(address);
    if (it == entries_.end()) return;
    ++it->second.sent;
    if (pool.empty()) return;
    // A new pool name per request would grow this (and every answer's walk over it) without end.
    if (pools_.size() >= kMostPools && !pools_.count(pool))
        pools_.erase(std::min_element(pools_.begin(), pools_.end(),
                                      [](const auto& a, const auto& b) { return a.second.at < b.second.at; }));
    pools_[pool] = PoolSend{address, it->second.heartbeat, now};
}

bool SentSinceHeartbeat::recent(const PoolSend& send, Clock::time_point now) const {
    auto it = entries_.find(send.address);
    if (it == entries_.end()) return false;
    // With a 2 s window, a send at 0 s stays recent up to 2 s even if a new load came at 1 s, and
    // longer while the load is unchanged.
    return it->second.heartbeat == send.heartbeat || now - send.at <= poolWindow_;
}

std::optional<std::string> SentSinceHeartbeat::lastSentFor(const std::string& pool, Clock::time_point now) const {
    auto it = pools_.find(pool);
    if (it == pools_.end() || !recent(it->second, now)) return std::nullopt;
    return it->second.address;
}

std::string chosenInstance(const LookupAnswer& answer) { return answer.instance; }

bool sameKey(const std::string& a, const std::string& b) {
    // A difference in length sets a bit that no later step clears, and the loop runs over the
    // whole of a without stopping at a mismatch.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}

bool keyAccepted(const ApiKeys& keys, const char* api) {
    if (keys.empty()) return true;
    if (!api) return false;
    bool found = false;
    for (const std::string& k : keys) found = sameKey(k, api) || found;
    return found;
}

std::string poolOfGeo(const char* geo) { return geo && server::isPoolName(geo) ? geo : ""; }

LookupAnswer answerLookup(const ApiKeys& apiKeys, const char* api, const char* geo,
                          const std::optional<std::vector<server::InstanceRecord>>& live,
                          const std::optional<std::string>& lastSentForPool) {
    if (!keyAccepted(apiKeys, api)) return failure(403, "wrong API key");
    if (!live) return failure(503, "the instance directory cannot be reached");
    std::string pool = poolOfGeo(geo);
    std::optional<std::string> chosen;
    if (!pool.empty() && lastSentForPool && !fillingSomewhere(*live, pool) && isLive(*live, *lastSentForPool))
        chosen = lastSentForPool;
    else
        chosen = server::chooseInstance(*live, pool);
    if (!chosen) return failure(503, "no live instance");
    auto record = std::find_if(live->begin(), live->end(), [&](const server::InstanceRecord& r) { return r.name() == *chosen; });
    // The address first, as games that read only it expect; the port for those that use it, and
    // for web clients the WebSocket port when the instance has one.
    std::string body = "{\"address\":" + jsonString(record->address);
    if (record->port > 0) body += ",\"port\":" + std::to_string(record->port);
    if (record->wsPort > 0 && record->wsPort <= 65535) body += ",\"wsport\":" + std::to_string(record->wsPort);
    // Games that know it connect there with TLS; older ones go on reading the address and port.
    if (record->tlsPort > 0 && record->tlsPort <= 65535) body += ",\"tlsport\":" + std::to_string(record->tlsPort);
    // An instance with a certificate takes wss:// on its WebSocket port: a page served over https
    // may only use that, and a web client set to TLS asks for it.
    if (record->wsPort > 0 && record->wsPort <= 65535 && record->tlsPort > 0 && record->tlsPort <= 65535)
        body += ",\"wss\":true";
    return {200, body + "}", *chosen};
}

}  // namespace gridlark::lookup
