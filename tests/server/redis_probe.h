// Reads and writes the test Redis directly, to see what instances registered and to
// set up the records the look-up reads.
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct redisContext;

namespace servertest {

class RedisProbe {
public:
    explicit RedisProbe(const std::string& url);  // redis://HOST:PORT/DB; the database is emptied
    ~RedisProbe();
    RedisProbe(const RedisProbe&) = delete;
    RedisProbe& operator=(const RedisProbe&) = delete;
    bool ok() const { return ctx_ != nullptr; }

    std::map<std::string, std::string> hash(const std::string& key);
    std::vector<std::string> members(const std::string& key);
    void command(const std::vector<std::string>& args);

private:
    redisContext* ctx_ = nullptr;
};

// Checks `done` until it holds or `limit` passed; the state it watches changes in another process.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace servertest
