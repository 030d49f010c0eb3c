// gridlark-server: the reference room server of the game.
#include "server/account_writer.h"
#include "server/cluster_registry.h"
#include "server/config.h"
#include "server/event_loop.h"
#include "server/fault_switch_store.h"
#include "server/log.h"
#include "server/server_admin.h"
#include "server/server_core.h"
#include "server/server_metrics.h"
#include "server/service_notify.h"

#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

using namespace gridlark::server;

namespace {
// Raises the soft limit on open descriptors to the hard limit, as each connection uses one. If
// that fails, the server goes on with the limit it had.
void raiseFileLimit() {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
}

std::unique_ptr<AccountWriter> openAccounts(const ServerConfig& config) {
    std::string location = config.accounts.empty() ? config.dataDir : config.accounts;
    if (config.accounts.empty()) std::filesystem::create_directories(config.dataDir);
    // One store, used by the writer thread alone: the loop never calls the database.
    std::unique_ptr<AccountStore> store = openAccountStore(location);
    // Games this instance ran when it last stopped without ending them (a crash, a kill) cannot
    // finish now: their payers get their fees back at their next login.
    int64_t refunds = store->cancelUnsettledGames(config.core.instance);
    if (refunds > 0) logLine("%lld entry fees of games that could not finish go back to their payers", (long long)refunds);
    if (refunds < 0) logLine("database: the games left unsettled could not be cancelled now");
    if (!config.storeFaultFile.empty())
        store = std::make_unique<FaultSwitchStore>(std::move(store), config.storeFaultFile);
    logLine("accounts in %s", config.accounts.empty() ? (config.dataDir + "/accounts.db").c_str() : "PostgreSQL");
    // In a database instances share, each keeps a heartbeat there; one whose heartbeat stopped
    // for thirty heartbeats (killed, its host gone) has its unsettled games swept by the others.
    SharedStore shared;
    if (!config.accounts.empty()) {
        auto every = std::chrono::milliseconds(static_cast<int64_t>(config.heartbeatSeconds * 1000));
        shared = SharedStore{config.core.instance, std::max(every, std::chrono::milliseconds(50)), 30 * every};
    }
    return std::make_unique<AccountWriter>(std::move(store), shared);
}

// An instance is listed for the look-up while it takes new games and its database answers.
constexpr double kUnansweredUnlistSeconds = 3.0;

bool listed(const CoreHealth& h) { return h.takesNewGames() && h.store.unansweredSeconds < kUnansweredUnlistSeconds; }

std::unique_ptr<ClusterRegistry> joinCluster(const ServerConfig& config, EventLoop& loop, ServerCore& core) {
    if (config.cluster.empty()) return nullptr;
    serverMetrics().clustered = true;
    // Without --advertise the instance is named by where it listens, so several may share an address.
    std::string named = config.advertise.empty() ? hostPortText(*parseIpAddress(config.bind, loop.boundPort()))
                                                 : config.advertise;
    RedisAddress redis = *parseRedisUrl(config.cluster);
    redis.password = config.redisPassword.value_or("");
    if (!config.clusterSecret) logLine("no cluster secret configured: the directory entries are not signed");
    auto registry = std::make_unique<ClusterRegistry>(redis, *parseAdvertise(named, loop.boundPort()),
                                                      config.heartbeatSeconds, loop.wsPort(), config.clusterSecret);
    registry->setTlsPort(loop.tlsPort());
    ClusterRegistry* r = registry.get();
    loop.setTick(std::min(0.25, config.heartbeatSeconds), [r, &core] {
        r->publish(InstanceLoad{static_cast<int64_t>(core.sessionCount()), static_cast<int64_t>(core.roomCount()),
                                core.fillingPools(), listed(core.health())});
    });
    return registry;
}
std::unique_ptr<ServerAdmin> startAdmin(const ServerConfig& config, std::string& error) {
    if (!config.admin) return nullptr;
    auto admin = std::make_unique<ServerAdmin>();
    if (!admin->start(*config.admin, error)) return nullptr;
    logLine("admin listener on %s", hostPortText(admin->bound()).c_str());
    return admin;
}

// SIGHUP: the secret file read again. One that gives no key keeps the key in use, so a
// half-written file never lets everybody in or locks everybody out.
// The cluster secret file likewise: the next directory entries are signed with the new secret.
void reloadClusterSecret(const ServerConfig& config, ClusterRegistry* registry) {
    if (!registry || !config.clusterSecretFile) return;
    std::string error;
    std::optional<std::string> secret = loadClusterSecret(config.clusterSecretFile, error);
    if (!error.empty()) {
        logWarn("SIGHUP: %s; the cluster secret in use is kept", error.c_str());
        return;
    }
    registry->setSecret(std::move(secret));
    logLine("SIGHUP: the cluster secret file was read again");
}

void reloadSecret(const ServerConfig& config, ServerCore& core, EventLoop& loop, ClusterRegistry* registry,
                  ServiceNotifier& notifier) {
    notifier.reloading();
    std::string tlsError;
    if (!loop.reloadTls(tlsError)) logWarn("SIGHUP: %s; the certificate in use is kept", tlsError.c_str());
    else if (!config.tlsCertFile.empty()) logLine("SIGHUP: the TLS certificate and key were read again");
    std::string error;
    std::optional<std::string> secret = loadSecret(config, error);
    if (!error.empty()) {
        logWarn("SIGHUP: %s; the key in use is kept", error.c_str());
    } else if (!config.secretFile) {
        logLine("SIGHUP: no --secret-file to read again (a key from the environment stays as it was)");
    } else {
        core.setSecret(std::move(secret));
        logLine("SIGHUP: the secret file was read again");
    }
    reloadClusterSecret(config, registry);
    notifier.reloaded();
}
}  // namespace

int main(int argc, char** argv) {
    std::string message;
    int exitCode = 0;
    std::optional<ServerConfig> config = parseCommandLine(argc, argv, message, exitCode);
    if (!config) {
        std::fputs(message.c_str(), exitCode == 0 ? stdout : stderr);
        return exitCode;
    }
    setLogFormat(config->logFormat);
    // The games of one instance in a shared database are told apart by its name in the directory:
    // what it advertises, else where it listens (its port too, as several may share an address).
    // On a port the system picks, that name is not known yet and is not the same next time: each
    // run is then an instance of its own, so one never takes another's running games for its
    // orphans at its start (those of a run that crashed are swept once its heartbeat stops).
    if (!config->cluster.empty() || !config->accounts.empty()) {
        config->core.instance = !config->advertise.empty() ? config->advertise
                                : config->port != 0      ? hostPortText(*parseIpAddress(config->bind, config->port))
                                                         : config->bind + "/run-" + newRandomId();
    }
    std::string error;
    config->core.secret = loadSecret(*config, error);
    if (error.empty()) config->redisPassword = loadRedisPassword(config->redisPasswordFile, error);
    if (error.empty()) config->clusterSecret = loadClusterSecret(config->clusterSecretFile, error);
    if (!error.empty()) {
        logError("%s", error.c_str());
        return 1;
    }
    setAddressLogRate(config->addressLogRate);
    raiseFileLimit();
    // Before any thread starts, so that SIGINT/SIGTERM reach only the loop's signalfd.
    blockStopSignals();
    try {
        std::unique_ptr<AccountWriter> accounts = openAccounts(*config);
        EventLoop loop(*config);
        ServerCore core(config->core, *accounts, loop);
        loop.setCore(&core);
        loop.setWriter(accounts.get());
        if (!loop.start(error)) {
            logError("%s", error.c_str());
            return 1;
        }
        if (!config->core.secret) logLine("no secret key configured: login signatures are accepted unchecked");
        std::unique_ptr<ClusterRegistry> registry = joinCluster(*config, loop, core);
        std::unique_ptr<ServerAdmin> admin = startAdmin(*config, error);
        if (!error.empty()) {
            logError("%s", error.c_str());
            return 1;
        }
        ServiceNotifier notifier;
        loop.setReload([&] { reloadSecret(*config, core, loop, registry.get(), notifier); });
        loop.setRoundHook([&](TimePoint now) {
            notifier.alive(now);
            if (admin) admin->onRound(core, loop.outputCounts(), now);
        });
        notifier.ready();
        loop.run();
        notifier.stopping();
        registry.reset();  // off the look-up before the last answers go
    } catch (const std::exception& e) {
        logError("%s", e.what());
        return 1;
    }
    return 0;
}
