// Registers this instance in Redis: its address, load and the pools with a filling room,
// refreshed every heartbeat (and at once when the pools change) with an expiry of three
// heartbeats, so a dead instance drops out by itself; a clean stop removes the entry.
// Redis is spoken on a thread of its own: the loop only hands over a snapshot.
#pragma once
#include "server/cluster_keys.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct redisContext;

namespace gridlark::server {

struct InstanceLoad {
    int64_t sessions = 0;
    int64_t rooms = 0;
    std::vector<std::string> pools;
    // False while the instance takes no new players (draining, its store failing or its
    // database not answering): the entry is removed, so the look-up sends it nobody.
    bool listed = true;
};

class ClusterRegistry {
public:
    // Listed under `advertise.name`; players are sent to its address and port, web clients
    // to `wsPort` (0: none). With a cluster secret every entry is signed with it (the look-up
    // trusts no other).
    ClusterRegistry(RedisAddress redis, Advertised advertise, double heartbeatSeconds, int wsPort = 0,
                    std::optional<std::string> secret = std::nullopt);
    ~ClusterRegistry();  // removes the entry and stops the thread
    ClusterRegistry(const ClusterRegistry&) = delete;
    ClusterRegistry& operator=(const ClusterRegistry&) = delete;

    void publish(InstanceLoad load);  // loop thread
    // Any thread: the secret the next entries are signed with.
    void setSecret(std::optional<std::string> secret);
    // The TLS port the look-up sends players to (0: none); set before the first publish.
    void setTlsPort(int port) { tlsPort_ = port; }

private:
    void run();
    bool ensureConnected();
    bool writeEntry(const InstanceLoad& load, std::string& error);
    void report(bool written, const std::string& error);
    void removeEntry();
    void disconnect();

    RedisAddress redis_;
    std::string address_;        // the name in the instance set
    std::string playerAddress_;  // where players go
    int port_ = 0;
    std::chrono::milliseconds heartbeat_;
    int wsPort_ = 0;
    int tlsPort_ = 0;
    redisContext* ctx_ = nullptr;  // registry thread only
    bool warnedDown_ = false;
    std::optional<std::string> secret_;  // guarded by mutex_
    bool registered_ = false;   // the last write went in
    bool warnedWrite_ = false;  // a failed write was logged since
    bool entryWritten_ = false;  // registry thread only

    std::mutex mutex_;
    std::condition_variable wake_;
    InstanceLoad latest_;
    bool poolsChanged_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace gridlark::server
