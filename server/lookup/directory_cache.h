// The directory as last read from Redis, refreshed on a thread of its own, so an answer never
// waits for Redis. An instance whose record expired since the read is left out, as Redis has
// dropped it by then.
#pragma once
#include "server/lookup/instance_directory.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace gridlark::lookup {

class DirectoryCache {
public:
    using Clock = std::chrono::steady_clock;
    struct Snapshot {
        std::optional<std::vector<server::InstanceRecord>> live;  // nothing: Redis could not be read
        Clock::time_point readAt;                                 // when that read began
    };

    // With cluster secrets only entries signed with one of them count.
    DirectoryCache(server::RedisAddress redis, Clock::duration refresh, std::vector<std::string> clusterSecrets = {});
    ~DirectoryCache();  // stops the thread
    DirectoryCache(const DirectoryCache&) = delete;
    DirectoryCache& operator=(const DirectoryCache&) = delete;

    void start();  // reads once, then refreshes every `refresh` on its thread
    Snapshot snapshot(Clock::time_point now) const;
    // Any thread; from the next read on.
    void setClusterSecrets(std::vector<std::string> secrets) { directory_.setClusterSecrets(std::move(secrets)); }

private:
    struct Read {
        std::optional<std::vector<ListedInstance>> listed;
        Clock::time_point at;
    };
    void refresh();
    void run();

    InstanceDirectory directory_;  // used by the refreshing thread only (and start() before it)
    Clock::duration every_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::shared_ptr<const Read> last_;
    std::thread thread_;
};

}  // namespace gridlark::lookup
