#include "server/server_metrics.h"

namespace gridlark::server {

ServerMetrics& serverMetrics() {
    static ServerMetrics m;
    return m;
}

namespace {
int64_t nanosOf(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}
}  // namespace

std::string serverMetricsText(const ServerMetrics& m) {
    MetricsText t;
    t.gauge("gridlark_connections", "Client connections open.", static_cast<double>(m.connections.value()));
    t.gauge("gridlark_sessions", "Logged-in sessions, dropped ones waiting for recovery included.",
            static_cast<double>(m.sessions.value()));
    t.labelled("gridlark_rooms", "gauge", "Rooms by state.", "state",
               {{"waiting", static_cast<double>(m.roomsWaiting.value())},
                {"playing", static_cast<double>(m.roomsPlaying.value())}});
    t.counter("gridlark_games_started_total", "Games started.", m.gamesStarted.value());
    t.counter("gridlark_games_finished_total", "Games played to their end (last box, or fewer than two left).",
              m.gamesFinished.value());
    t.counter("gridlark_moves_relayed_total", "Moves relayed to a room, passed turns included.",
              m.movesRelayed.value());
    static const char* kResults[] = {"ok", "not_found", "refused", "bad_signature", "bad_request"};
    std::vector<std::pair<std::string, double>> logins;
    for (size_t i = 0; i < m.logins.size(); ++i) logins.push_back({kResults[i], static_cast<double>(m.logins[i].value())});
    t.labelled("gridlark_logins_total", "counter", "Login answers by result.", "result", logins);
    t.labelled("gridlark_refused_total", "counter", "Connections and requests refused by a limit.", "limit",
               {{"max_clients", static_cast<double>(m.refusedMaxClients.value())},
                {"max_per_address", static_cast<double>(m.refusedPerAddress.value())},
                {"accept_rate", static_cast<double>(m.refusedAcceptRate.value())},
                {"request_rate", static_cast<double>(m.closedThrottled.value())},
                {"registrations", static_cast<double>(m.refusedRegistrations.value())},
                {"oversize_text", static_cast<double>(m.oversizeText.value())},
                {"output_budget", static_cast<double>(m.throttledRequests.value())},
                {"reused_signature", static_cast<double>(m.reusedSignatures.value())},
                {"output_memory", static_cast<double>(m.refusedForMemory.value())}});
    t.labelled("gridlark_closed_total", "counter", "Connections closed by a limit.", "limit",
               {{"output_budget", static_cast<double>(m.closedSenders.value())},
                {"output_hard_limit", static_cast<double>(m.closedOverHardLimit.value())},
                {"output_soft_limit", static_cast<double>(m.closedOverSoftLimit.value())},
                {"output_memory", static_cast<double>(m.shedForMemory.value())}});
    t.gauge("gridlark_writer_rounds_waiting", "Rounds of answers held until the account writer commits them.",
            static_cast<double>(m.roundsAwaitingCommit.value()));
    t.gauge("gridlark_writer_kept_writes", "Writes of failed commits the account writer keeps for their retry.",
            static_cast<double>(m.keptWrites.value()));
    t.counter("gridlark_store_errors_total", "Account statements or commits that failed.", m.storeErrors.value());
    t.histogram("gridlark_commit_seconds", "Each call of the account writer into the database: a transaction, or a reconnection.",
                m.commitSeconds.read());
    t.histogram("gridlark_loop_round_seconds", "Work of one turn of the event loop.", m.loopRoundSeconds.read());
    t.gauge("gridlark_draining", "1 while the server drains before it stops.", m.draining ? 1 : 0);
    t.gauge("gridlark_store_failing", "1 while the last commit of the accounts database failed.",
            m.storeWritesFailing ? 1 : 0);
    t.gauge("gridlark_store_away", "1 while the accounts database cannot be reached or leaves a call unanswered.",
            m.storeAway ? 1 : 0);
    t.gauge("gridlark_directory_away", "1 while the instance directory (Redis) cannot be written.",
            m.directoryAway ? 1 : 0);
    return t.text();
}

Readiness readinessOf(const ServerMetrics& m) {
    Readiness r;
    auto add = [&r](const char* why) {
        r.ready = false;
        r.why += (r.why.empty() ? "" : ", ") + std::string(why);
    };
    if (m.draining) add("draining");
    if (m.storeWritesFailing) add("store failing");
    if (m.storeAway) add("database away");
    if (m.clustered && m.directoryAway) add("directory away");
    return r;
}

bool loopAlive(const ServerMetrics& m, std::chrono::steady_clock::time_point now) {
    int64_t last = m.lastRoundNanos.load(std::memory_order_relaxed);
    return last != 0 && nanosOf(now) - last <= 1'000'000'000;
}

}  // namespace gridlark::server
