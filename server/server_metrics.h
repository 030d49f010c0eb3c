// The room server's own figures and states, for the admin listener: what the loop counts as
// it goes, what it sets once a second, and the states /readyz reads (draining, the database
// and the directory away).
#pragma once
#include "server/metrics.h"

#include <array>
#include <chrono>
#include <string>

namespace gridlark::server {

struct ServerMetrics {
    Gauge connections;
    Gauge sessions;
    Gauge roomsWaiting;   // no game running
    Gauge roomsPlaying;
    Gauge roundsAwaitingCommit;  // rounds of answers held for the writer's commit
    Gauge keptWrites;            // writes of failed commits waiting for their retry
    Counter gamesStarted;
    Counter gamesFinished;
    Counter movesRelayed;
    std::array<Counter, 5> logins;  // by result code: ok, not found, refused, bad signature, bad request
    Counter refusedMaxClients;      // connections over --max-clients
    Counter refusedPerAddress;      // over --max-per-address
    Counter refusedAcceptRate;      // over --accept-rate
    Counter closedThrottled;        // kept over --request-rate for --throttle-timeout
    Counter refusedRegistrations;   // over --registrations-per-minute
    Counter storeErrors;            // statements or commits the database did not take
    // Kept by the core and the loop themselves, copied here a few times a second.
    Gauge oversizeText;             // requests refused: a text member too long
    Gauge throttledRequests;        // requests refused: over --output-budget
    Gauge closedSenders;            // connections closed: stayed over --output-budget
    Gauge reusedSignatures;         // logins refused: a signature used already
    Gauge closedOverHardLimit;      // connections closed: over --output-hard-limit
    Gauge closedOverSoftLimit;      // over --output-soft-limit for --output-soft-seconds
    Gauge shedForMemory;            // closed: the most queued when --output-memory was reached
    Gauge refusedForMemory;         // new connections refused while over --output-memory
    Histogram commitSeconds{{0.001, 0.002, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5}};
    Histogram loopRoundSeconds{{0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 1}};
    std::atomic<bool> draining{false};
    std::atomic<bool> storeWritesFailing{false};  // the last commit failed
    std::atomic<bool> storeAway{false};  // the database unreachable, or a call long unanswered
    std::atomic<bool> clustered{false};
    std::atomic<bool> directoryAway{false};
    std::atomic<int64_t> lastRoundNanos{0};  // steady clock, end of the loop's last round
};

ServerMetrics& serverMetrics();

std::string serverMetricsText(const ServerMetrics& m);

struct Readiness {
    bool ready = true;
    std::string why;  // "draining", "store failing", "database away", "directory away", joined by ", "
};
Readiness readinessOf(const ServerMetrics& m);

// Alive: the loop finished a round within the last second.
bool loopAlive(const ServerMetrics& m, std::chrono::steady_clock::time_point now);

}  // namespace gridlark::server
