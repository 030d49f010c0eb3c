// What instances write to Redis and the look-up reads back: key names, the instance
// record, pool names (FEExSEATS, "1000x2") and the choice of an instance for a player.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct redisContext;

namespace gridlark::server {

struct RedisAddress {
    std::string host;
    int port = 6379;
    int database = 0;
};

// "redis://HOST[:PORT][/DB]". Nothing on any other form, including one that holds a user
// or password.
std::optional<RedisAddress> parseRedisUrl(const std::string& url);

constexpr const char* kInstanceSetKey = "gridlark:instances";  // every registered address
std::string instanceKey(const std::string& address);            // hash of one instance; expires

// Connects (1 s timeouts) and selects the database; null with `error` set on failure.
redisContext* connectRedis(const RedisAddress& a, std::string& error);

struct InstanceRecord {
    std::string address;             // where players go
    int64_t sessions = 0;
    int64_t rooms = 0;
    std::vector<std::string> pools;  // pools with a filling room
    int wsPort = 0;                  // where web clients connect (WebSocket); 0: none
    int port = 0;                    // where players go on it; 0: the record names none (the game's own)
    std::string id{};                // its name in the instance set; empty: the address

    const std::string& name() const { return id.empty() ? address : id; }
};

// What an instance advertises: "ADDR" or "ADDR:PORT" ("[v6]:PORT"). Its name in the directory
// is the text as given; the record holds the address and the port (`listenPort` when the text
// names none). Nothing for an empty address or a bad port.
struct Advertised {
    std::string name;
    std::string address;
    int port = 0;
};
std::optional<Advertised> parseAdvertise(const std::string& text, int listenPort);

// The entry fee of a table code ("goldenroom") as the game charges it: 1: 2000, 2: 500,
// 3: 10000, any other: 1000. Pools are named by fee, as the game asks for them.
int tableFee(int goldenRoom);
std::string poolName(int fee, int seats);
bool isPoolName(const std::string& text);
std::string joinPools(const std::vector<std::string>& pools);
std::vector<std::string> splitPools(const std::string& text);

// The instance holding a filling room of `pool` (the least loaded of those), otherwise the
// least loaded one; ties go to the lower name. Its name(); nothing when the list is empty.
std::optional<std::string> chooseInstance(const std::vector<InstanceRecord>& live, const std::string& pool);

}  // namespace gridlark::server
