// The look-up's answer to one request, apart from HTTP.
#pragma once
#include "server/cluster_keys.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gridlark::lookup {

using Clock = std::chrono::steady_clock;

// The keys a request may carry (one a line in the key file, so a new key can be added before
// the old one is dropped); empty: every key is accepted.
using ApiKeys = std::vector<std::string>;

struct LookupAnswer {
    int status = 200;
    std::string body;      // JSON: {"address":H} or {"address":H,"port":P}
    std::string instance{};  // the chosen instance's name in the directory; empty unless 200
};

// `apiKeys` are the configured keys (none: every key passes); `live` is nothing when Redis
// could not be read. A geo that is no pool name counts as none. `lastSentForPool` is the
// instance the look-up lately sent a player of that pool to: while no instance shows a filling
// room of the pool, the next player of it goes there too, so players who arrive together meet
// instead of each waiting alone on another instance.
LookupAnswer answerLookup(const ApiKeys& apiKeys, const char* api, const char* geo,
                          const std::optional<std::vector<server::InstanceRecord>>& live,
                          const std::optional<std::string>& lastSentForPool = std::nullopt);

// Whether some instance shows a filling room of `pool`.
bool fillingSomewhere(const std::vector<server::InstanceRecord>& live, const std::string& pool);

// The pool a request's geo names, or "" for none.
std::string poolOfGeo(const char* geo);

// Players sent to each instance since its load last changed in the directory: a burst of
// look-ups within one heartbeat spreads over the instances instead of all going to the one
// that was least loaded at the last heartbeat. It also keeps, per pool, where the last player
// went: that stays "recent" while the instance has published no new load since, or for
// `poolWindow` (about two heartbeats: the player still has to connect and join).
class SentSinceHeartbeat {
public:
    static constexpr size_t kMostPools = 64;  // pools remembered; the oldest send is forgotten first

    explicit SentSinceHeartbeat(Clock::duration poolWindow = std::chrono::seconds(2)) : poolWindow_(poolWindow) {}

    void addTo(std::vector<server::InstanceRecord>& live, Clock::time_point now);  // sessions += those sent since
    void count(const std::string& address, const std::string& pool, Clock::time_point now);
    std::optional<std::string> lastSentFor(const std::string& pool, Clock::time_point now) const;

private:
    struct Entry {
        int64_t reported = -1;  // sessions in the directory when counting began
        int64_t sent = 0;
        uint64_t heartbeat = 0;  // which load report this is; changes when `reported` does
    };
    struct PoolSend {
        std::string address;
        uint64_t heartbeat = 0;
        Clock::time_point at;
    };
    bool recent(const PoolSend& send, Clock::time_point now) const;

    Clock::duration poolWindow_;
    uint64_t nextHeartbeat_ = 1;
    std::map<std::string, Entry> entries_;
    std::map<std::string, PoolSend> pools_;
};

std::string chosenInstance(const LookupAnswer& answer);

// Compares in time independent of where the texts differ.
bool sameKey(const std::string& a, const std::string& b);
// Whether `api` is one of the keys; every key is compared, so the time tells not which.
bool keyAccepted(const ApiKeys& keys, const char* api);

}  // namespace gridlark::lookup
