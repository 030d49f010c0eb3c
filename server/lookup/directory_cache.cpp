#include "server/lookup/directory_cache.h"

namespace gridlark::lookup {

DirectoryCache::DirectoryCache(server::RedisAddress redis, Clock::duration refresh,
                               std::vector<std::string> clusterSecrets)
    : directory_(std::move(redis), std::move(clusterSecrets)), every_(refresh), last_(std::make_shared<const Read>(Read{std::nullopt, Clock::now()})) {}

DirectoryCache::~DirectoryCache() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void DirectoryCache::start() {
    refresh();
    thread_ = std::thread([this] { run(); });
}

void DirectoryCache::refresh() {
    Clock::time_point at = Clock::now();
    auto read = std::make_shared<const Read>(Read{directory_.live(), at});
    std::lock_guard<std::mutex> lock(mutex_);
    last_ = std::move(read);
}

void DirectoryCache::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, every_, [this] { return stop_; })) {
        lock.unlock();
        refresh();
        lock.lock();
    }
}

DirectoryCache::Snapshot DirectoryCache::snapshot(Clock::time_point now) const {
    std::shared_ptr<const Read> read;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        read = last_;
    }
    Snapshot out{std::nullopt, read->at};
    if (!read->listed) return out;
    out.live.emplace();
    for (const ListedInstance& l : *read->listed)
        if (!l.expires || *l.expires > now) out.live->push_back(l.record);
    return out;
}

}  // namespace gridlark::lookup
