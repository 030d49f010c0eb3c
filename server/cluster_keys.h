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
    std::string password;  // sent with AUTH when set; from a file or the environment, never logged
};

// "redis://HOST[:PORT][/DB]". Nothing on any other form, including one that holds a user
// or password.
std::optional<RedisAddress> parseRedisUrl(const std::string& url);

constexpr const char* kInstanceSetKey = "gridlark:instances";  // every registered address
std::string instanceKey(const std::string& address);            // hash of one instance; expires

// The Redis password: the file named by --redis-password-file, else GRIDLARK_REDIS_PASSWORD.
// And the cluster secret that signs instance entries: --cluster-secret-file, else
// GRIDLARK_CLUSTER_SECRET. Fill `error` when a named file gives no key.
std::optional<std::string> loadRedisPassword(const std::optional<std::string>& file, std::string& error);
std::optional<std::string> loadClusterSecret(const std::optional<std::string>& file, std::string& error);

// Connects (1 s timeouts), authenticates and selects the database; null with `error` set on failure.
redisContext* connectRedis(const RedisAddress& a, std::string& error);

struct InstanceRecord {
    std::string address;             // where players go
    int64_t sessions = 0;
    int64_t rooms = 0;
    std::vector<std::string> pools;  // pools with a filling room
    int wsPort = 0;                  // where web clients connect (WebSocket); 0: none
    int port = 0;                    // where players go on it; 0: the record names none (the game's own)
    std::string id{};                // its name in the instance set; empty: the address
    int64_t expiresUnixMs = 0;       // when the entry stops counting (wall clock), signed with the rest
    std::string signature;           // hex HMAC-SHA1 under the cluster secret; "" when unsigned
    int tlsPort = 0;                 // where the instance takes TLS connections; 0: none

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

// The signature of a record's members under the cluster secret, so an entry written into Redis
// by anybody without it is told from an instance's own.
std::string recordSignature(const std::string& secret, const InstanceRecord& record);
// Signed with the secret, and its expiry is ahead of `nowUnixMs` by no more than `maxAheadMs`.
bool recordTrusted(const std::string& secret, const InstanceRecord& record, int64_t nowUnixMs, int64_t maxAheadMs);
int64_t unixMillisNow();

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
