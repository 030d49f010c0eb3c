// When the server calls itself ready to take players: not draining, the database answering,
// and in a cluster the directory written; and alive while its loop keeps turning.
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
    struct Case {
        const char* what;
        bool draining;
        bool storeFailing;
        bool storeAway;
        bool clustered;
        bool directoryAway;
        const char* why;  // "" for ready
    };
    const Case cases[] = {
        {"all well", false, false, false, false, false, ""},
        {"draining", true, false, false, false, false, "draining"},
        {"commits failing", false, true, false, false, false, "store failing"},
        {"the database away", false, false, true, false, false, "database away"},
        {"the directory away in a cluster", false, false, false, true, true, "directory away"},
        {"no directory on a single machine", false, false, false, false, true, ""},
        {"everything at once", true, true, true, true, true, "draining, store failing, database away, directory away"},
    };
    for (const Case& c : cases) {
        ServerMetrics m;
        m.draining = c.draining;
        m.storeWritesFailing = c.storeFailing;
        m.storeAway = c.storeAway;
        m.clustered = c.clustered;
        m.directoryAway = c.directoryAway;
        auto r = readinessOf(m);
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
