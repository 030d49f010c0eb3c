// The throwaway PostgreSQL and Redis that scripts/test-services starts for the tests (a
// CTest fixture). Without them a test skips, unless GRIDLARK_REQUIRE_SERVICES=1 (CI) makes
// that a failure.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace servertest {

std::optional<std::string> testPostgresUrl();
std::optional<std::string> testRedisUrl(int database);  // redis://HOST:PORT/DB
bool servicesRequired();

// A fresh database on the test PostgreSQL, dropped again at the end.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const std::string& adminUrl);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;
    bool ok() const { return !url_.empty(); }
    const std::string& url() const { return url_; }
    // What a restart of PostgreSQL does to its clients: every connection to this database is
    // ended, and while connections are not let in, none can be made again.
    bool endConnections();
    bool letConnectionsIn(bool allowed);

private:
    std::string admin_;
    std::string name_;
    std::string url_;
};

}  // namespace servertest

#define GRIDLARK_NEED_SERVICE(value, what)                                          \
    do {                                                                            \
        if (!(value)) {                                                             \
            if (::servertest::servicesRequired()) FAIL() << what " is required";    \
            GTEST_SKIP() << what " is not running (scripts/test-services)";         \
        }                                                                           \
    } while (0)
