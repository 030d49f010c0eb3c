// When the server calls itself ready to take players: not draining, the database answering
// (the writer not waiting for it, no read failed in the last few seconds), and in a cluster
// the directory written; and alive while its loop keeps turning.
#include "server/server_metrics.h"

#include <gtest/gtest.h>

using gridlark::server::loopAlive;
using gridlark::server::readinessOf;
using gridlark::server::ServerMetrics;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {
int64_t nanos(Clock::time_point t) { return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count(); }
}  // namespace

TEST(ReadinessTest, EachStateThatTurnsPlayersAwayIsNamed) {
    const Clock::time_point now = Clock::now();
    struct Case {
        const char* what;
        bool draining;
        bool writesFailing;
        std::optional<Clock::duration> readFailedAgo;
        bool clustered;
        bool directoryAway;
        const char* why;  // "" for ready
    };
    const Case cases[] = {
        {"all well", false, false, std::nullopt, false, false, ""},
        {"draining", true, false, std::nullopt, false, false, "draining"},
        {"the writer waits for the database", false, true, std::nullopt, false, false, "database away"},
        {"a read failed just now", false, false, 1s, false, false, "database away"},
        {"a read failed a while ago", false, false, 6s, false, false, ""},
        {"the directory away in a cluster", false, false, std::nullopt, true, true, "directory away"},
        {"no directory on a single machine", false, false, std::nullopt, false, true, ""},
        {"everything at once", true, true, 0s, true, true, "draining, database away, directory away"},
    };
    for (const Case& c : cases) {
        ServerMetrics m;
        m.draining = c.draining;
        m.storeWritesFailing = c.writesFailing;
        if (c.readFailedAgo) m.readFailed(now - *c.readFailedAgo);
        m.clustered = c.clustered;
        m.directoryAway = c.directoryAway;
        auto r = readinessOf(m, now);
        EXPECT_EQ(r.ready, std::string(c.why).empty()) << c.what;
        EXPECT_EQ(r.why, c.why) << c.what;
    }
}

TEST(ReadinessTest, AliveMeansTheLoopTurnedWithinASecond) {
    const Clock::time_point now = Clock::now();
    ServerMetrics m;
    EXPECT_FALSE(loopAlive(m, now)) << "before the first round";
    m.lastRoundNanos = nanos(now - 200ms);
    EXPECT_TRUE(loopAlive(m, now));
    m.lastRoundNanos = nanos(now - 1500ms);
    EXPECT_FALSE(loopAlive(m, now));
}
