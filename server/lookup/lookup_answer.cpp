#include "server/lookup/lookup_answer.h"

#include <algorithm>

namespace gridlark::lookup {

namespace {
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;  // addresses hold no control characters
        out += c;
    }
    return out + "\"";
}

LookupAnswer failure(int status, const char* why) { return {status, "{\"error\":" + jsonString(why) + "}"}; }

bool fillingSomewhere(const std::vector<server::InstanceRecord>& live, const std::string& pool) {
    return std::any_of(live.begin(), live.end(), [&](const server::InstanceRecord& r) {
        return std::find(r.pools.begin(), r.pools.end(), pool) != r.pools.end();
    });
}

bool isLive(const std::vector<server::InstanceRecord>& live, const std::string& address) {
    return std::any_of(live.begin(), live.end(), [&](const server::InstanceRecord& r) { return r.address == address; });
}
}  // namespace

void SentSinceHeartbeat::addTo(std::vector<server::InstanceRecord>& live, Clock::time_point now) {
    std::map<std::string, Entry> kept;
    for (server::InstanceRecord& r : live) {
        Entry e = entries_.count(r.address) ? entries_[r.address] : Entry{};
        if (e.reported != r.sessions) e = Entry{r.sessions, 0, nextHeartbeat_++};  // a new heartbeat counts them itself
        r.sessions += e.sent;
        kept[r.address] = e;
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
    return it->second.heartbeat == send.heartbeat || now - send.at <= poolWindow_;
}

std::optional<std::string> SentSinceHeartbeat::lastSentFor(const std::string& pool, Clock::time_point now) const {
    auto it = pools_.find(pool);
    if (it == pools_.end() || !recent(it->second, now)) return std::nullopt;
    return it->second.address;
}

namespace {
// The address, and for web clients the instance's WebSocket port when it has one.
std::string answerBody(const std::vector<server::InstanceRecord>& live, const std::string& address) {
    std::string body = "{\"address\":" + jsonString(address);
    auto it = std::find_if(live.begin(), live.end(), [&](const server::InstanceRecord& r) { return r.address == address; });
    if (it != live.end() && it->wsPort > 0 && it->wsPort <= 65535) body += ",\"wsport\":" + std::to_string(it->wsPort);
    // Games that know it connect there with TLS; older ones go on reading only the address.
    if (it != live.end() && it->tlsPort > 0 && it->tlsPort <= 65535) body += ",\"tlsport\":" + std::to_string(it->tlsPort);
    return body + "}";
}
}  // namespace

std::string chosenAddress(const LookupAnswer& answer) {
    const std::string head = "{\"address\":\"";
    if (answer.body.rfind(head, 0) != 0) return "";
    return answer.body.substr(head.size(), answer.body.find('"', head.size()) - head.size());
}

bool sameKey(const std::string& a, const std::string& b) {
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}

std::string poolOfGeo(const char* geo) { return geo && server::isPoolName(geo) ? geo : ""; }

LookupAnswer answerLookup(const std::optional<std::string>& apiKey, const char* api, const char* geo,
                          const std::optional<std::vector<server::InstanceRecord>>& live,
                          const std::optional<std::string>& lastSentForPool) {
    if (apiKey && (!api || !sameKey(*apiKey, api))) return failure(403, "wrong API key");
    if (!live) return failure(503, "the instance directory cannot be reached");
    std::string pool = poolOfGeo(geo);
    std::optional<std::string> chosen;
    if (!pool.empty() && lastSentForPool && !fillingSomewhere(*live, pool) && isLive(*live, *lastSentForPool))
        chosen = lastSentForPool;
    else
        chosen = server::chooseInstance(*live, pool);
    if (!chosen) return failure(503, "no live instance");
    return {200, answerBody(*live, *chosen)};
}

}  // namespace gridlark::lookup
