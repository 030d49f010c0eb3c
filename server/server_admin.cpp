#include "server/server_admin.h"

#include "server/server_metrics.h"

namespace gridlark::server {

namespace {
constexpr auto kGaugesEvery = std::chrono::milliseconds(250);
// A loop that has not turned within this long would not answer /rooms either.
constexpr auto kRoomsWait = std::chrono::milliseconds(2000);
// A database call unanswered this long counts as the database away (the look-up stops
// listing the instance after as long).
constexpr double kStoreUnansweredSeconds = 3.0;

AdminAnswer text(int status, std::string body) { return {status, "text/plain; charset=utf-8", std::move(body)}; }

void copyLimitCounts(const LimitCounts& core, const OutputCounts& output, ServerMetrics& m) {
    auto set = [](Gauge& g, uint64_t v) { g.set(static_cast<int64_t>(v)); };
    set(m.oversizeText, core.oversizeText);
    set(m.throttledRequests, core.throttledRequests);
    set(m.closedSenders, core.closedSenders);
    set(m.reusedSignatures, core.reusedSignatures);
    set(m.closedOverHardLimit, output.overHardLimit);
    set(m.closedOverSoftLimit, output.overSoftLimit);
    set(m.shedForMemory, output.shedForMemory);
    set(m.refusedForMemory, output.refusedForMemory);
}

}  // namespace

bool ServerAdmin::start(const SocketAddress& where, std::string& error) {
    return listener_.start(where, [this](const std::string& path) { return answer(path); }, error);
}

void ServerAdmin::onRound(const ServerCore& core, const OutputCounts& output, TimePoint now) {
    if (now >= nextGauges_) {
        nextGauges_ = now + kGaugesEvery;
        ServerMetrics& m = serverMetrics();
        m.sessions.set(static_cast<int64_t>(core.sessionCount()));
        ServerCore::RoomStates states = core.roomStates();
        m.roomsWaiting.set(static_cast<int64_t>(states.waiting));
        m.roomsPlaying.set(static_cast<int64_t>(states.playing));
        CoreHealth health = core.health();
        m.draining = m.draining || health.draining;
        m.storeWritesFailing = health.store.failing;
        m.storeAway = health.store.away || health.store.unansweredSeconds >= kStoreUnansweredSeconds;
        m.keptWrites.set(static_cast<int64_t>(health.store.keptWrites));
        copyLimitCounts(core.limitCounts(), output, m);
    }
    if (rooms_.wanted()) rooms_.give(core.roomsJson(now));
}

AdminAnswer ServerAdmin::answer(const std::string& path) {
    const ServerMetrics& m = serverMetrics();
    const TimePoint now = Clock::now();
    if (path == "/healthz") {
        return loopAlive(m, now) ? text(200, "ok\n") : text(503, "the loop has not turned for over a second\n");
    }
    if (path == "/readyz") {
        Readiness r = readinessOf(m);
        if (!loopAlive(m, now)) return text(503, "not ready: the loop is not turning\n");
        return r.ready ? text(200, "ready\n") : text(503, "not ready: " + r.why + "\n");
    }
    if (path == "/metrics") return {200, "text/plain; version=0.0.4; charset=utf-8", serverMetricsText(m)};
    if (path == "/rooms") {
        std::optional<std::string> rooms = rooms_.ask(kRoomsWait);
        if (!rooms) return text(503, "the loop did not answer\n");
        return {200, "application/json", *rooms};
    }
    return notFound();
}

}  // namespace gridlark::server
