// The look-up's figures for its admin listener: answers by status, the live instances the
// directory copy showed at the last answer, how long answers took, and whether that copy
// could be read from Redis.
#pragma once
#include "server/metrics.h"

#include <array>
#include <string>

namespace gridlark::lookup {

struct LookupMetrics {
    static constexpr std::array<int, 5> kStatuses{200, 403, 404, 405, 503};
    std::array<server::Counter, kStatuses.size() + 1> answers;  // the last: any other status
    server::Gauge instancesSeen;
    server::Histogram answerSeconds{{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 1}};
    std::atomic<bool> directoryAway{false};

    void answered(int status, double seconds);
};

std::string lookupMetricsText(const LookupMetrics& m);

}  // namespace gridlark::lookup
