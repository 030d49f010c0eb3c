// gridlark-lookup: tells the game which room server instance to connect to.
#include "server/admin_listener.h"
#include "server/log.h"
#include "server/lookup/connection_deadline.h"
#include "server/lookup/directory_cache.h"
#include "server/lookup/lately_sent.h"
#include "server/lookup/lookup_answer.h"
#include "server/lookup/lookup_config.h"
#include "server/lookup/lookup_metrics.h"
#include "server/net_address.h"
#include "server/service_notify.h"

#include <microhttpd.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

using namespace gridlark;
using namespace gridlark::lookup;

namespace {

struct Service {
    DirectoryCache directory;
    SentSinceHeartbeat sent;
    LatelySent lately;
    LookupMetrics metrics;

    // Read on the daemon's thread, replaced on SIGHUP by the main thread.
    ApiKeys keys() {
        std::lock_guard<std::mutex> lock(keysMutex);
        return apiKeys;
    }
    void setKeys(ApiKeys k) {
        std::lock_guard<std::mutex> lock(keysMutex);
        apiKeys = std::move(k);
    }
    std::mutex keysMutex;
    ApiKeys apiKeys;
};

// How old the directory copy behind an answer is, in seconds.
std::string ageText(Clock::time_point readAt, Clock::time_point now) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", std::chrono::duration<double>(now - readAt).count());
    return text;
}

MHD_Result reply(MHD_Connection* connection, const LookupAnswer& answer, const std::string& age) {
    MHD_Response* response = MHD_create_response_from_buffer(answer.body.size(), const_cast<char*>(answer.body.data()),
                                                             MHD_RESPMEM_MUST_COPY);
    MHD_add_response_header(response, "Content-Type", "application/json");
    MHD_add_response_header(response, "Cache-Control", "no-store");
    MHD_add_response_header(response, "X-Directory-Age", age.c_str());
    MHD_Result r = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
    MHD_destroy_response(response);
    return r;
}

LookupAnswer answer(Service& service, MHD_Connection* connection, const char* method,
                    DirectoryCache::Snapshot& directory, Clock::time_point now) {
    if (std::strcmp(method, "GET") != 0) return {405, "{\"error\":\"only GET\"}"};
    const char* api = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "api");
    const char* geo = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "geo");
    const ApiKeys keys = service.keys();
    if (!keyAccepted(keys, api)) return answerLookup(keys, api, geo, std::nullopt);
    auto& live = directory.live;
    service.metrics.directoryAway = !live;
    if (live) {
        service.sent.addTo(*live, now);
        service.metrics.instancesSeen.set(static_cast<int64_t>(live->size()));
    }
    std::string pool = poolOfGeo(geo);
    LookupAnswer a = answerLookup(keys, api, geo, live, service.sent.lastSentFor(pool, now));
    // While no heartbeat shows the pool's room, the look-ups agree in Redis where it goes.
    if (a.status == 200 && !pool.empty() && !fillingSomewhere(*live, pool)) {
        std::optional<std::string> claimed = service.lately.claim(pool, a.instance, now);
        if (claimed && *claimed != a.instance) a = answerLookup(keys, api, geo, live, claimed);
    }
    if (a.status == 200) service.sent.count(chosenInstance(a), pool, now);
    return a;
}

// Runs on the daemon's one polling thread: the sends need no lock; the directory is a copy.
MHD_Result onRequest(void* cls, MHD_Connection* connection, const char*, const char* method, const char*,
                     const char*, size_t* uploadSize, void** state) {
    if (*state == nullptr) {  // the headers; the answer comes at the next call
        static int seen;
        *state = &seen;
        return MHD_YES;
    }
    if (*uploadSize != 0) {  // a GET carries no body: ignore what was sent
        *uploadSize = 0;
        return MHD_YES;
    }
    auto* service = static_cast<Service*>(cls);
    Clock::time_point now = Clock::now();
    DirectoryCache::Snapshot directory = service->directory.snapshot(now);
    LookupAnswer a = answer(*service, connection, method, directory, now);
    service->metrics.answered(a.status, std::chrono::duration<double>(Clock::now() - now).count());
    return reply(connection, a, ageText(directory.readAt, now));
}

server::AdminAnswer adminAnswer(Service& service, const std::string& path) {
    const char* plain = "text/plain; charset=utf-8";
    if (path == "/healthz") return {200, plain, "ok\n"};
    if (path == "/readyz") {
        if (!service.directory.snapshot(Clock::now()).live) return {503, plain, "not ready: directory away\n"};
        return {200, plain, "ready\n"};
    }
    if (path == "/metrics") return {200, "text/plain; version=0.0.4; charset=utf-8", lookupMetricsText(service.metrics)};
    return server::notFound();
}

// SIGHUP: the key file read again. One that gives no key keeps the keys in use, so a
// half-written file never opens the service to everybody or locks everybody out.
void reloadKeys(const LookupConfig& config, Service& service) {
    std::string error;
    ApiKeys keys = loadApiKeys(config, error);
    if (!error.empty()) {
        server::logWarn("SIGHUP: %s; the keys in use are kept", error.c_str());
    } else if (!config.apiKeyFile) {
        server::logLine("SIGHUP: no --api-key-file to read again");
    } else {
        server::logLine("SIGHUP: the API key file was read again: %zu keys", keys.size());
        service.setKeys(std::move(keys));
    }
    if (!config.clusterSecretFile) return;
    error.clear();
    std::vector<std::string> secrets = loadClusterSecrets(config, error);
    if (!error.empty()) {
        server::logWarn("SIGHUP: %s; the cluster secrets in use are kept", error.c_str());
    } else {
        server::logLine("SIGHUP: the cluster secret file was read again (%zu secrets)", secrets.size());
        service.directory.setClusterSecrets(std::move(secrets));
    }
}

void onConnectionNotice(void* cls, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (!info) return;
    auto* deadline = static_cast<ConnectionDeadline*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) deadline->opened(info->connect_fd);
    else deadline->closed(info->connect_fd);
}

// A whole PEM file, for libmicrohttpd's TLS (which takes the texts, not the files).
bool readPem(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    if (in.is_open() && !in.bad() && text.find("-----BEGIN") != std::string::npos) return true;
    error = "cannot read the PEM file " + path;
    return false;
}

sigset_t handledSignals() {
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGHUP);
    return mask;
}

}  // namespace

int main(int argc, char** argv) {
    server::setLogName("gridlark-lookup");
    std::string message;
    int exitCode = 0;
    std::optional<LookupConfig> config = parseLookupCommandLine(argc, argv, message, exitCode);
    if (!config) {
        std::fputs(message.c_str(), exitCode == 0 ? stdout : stderr);
        return exitCode;
    }
    server::setLogFormat(config->logFormat);
    std::string error;
    ApiKeys keys = loadApiKeys(*config, error);
    std::optional<std::string> redisPassword;
    std::vector<std::string> clusterSecrets;
    if (error.empty()) redisPassword = server::loadRedisPassword(config->redisPasswordFile, error);
    if (error.empty()) clusterSecrets = loadClusterSecrets(*config, error);
    config->redis.password = redisPassword.value_or("");
    std::string tlsCert, tlsKey;  // kept for the daemon's life
    const bool https = !config->tlsCertFile.empty();
    if (error.empty() && https && readPem(config->tlsCertFile, tlsCert, error)) readPem(config->tlsKeyFile, tlsKey, error);
    if (error.empty() && https && MHD_is_feature_supported(MHD_FEATURE_TLS) != MHD_YES)
        error = "this libmicrohttpd was built without TLS: --tls-cert cannot be served";
    if (!error.empty()) {
        server::logError("%s", error.c_str());
        return 1;
    }
    std::optional<server::SocketAddress> addr = server::parseIpAddress(config->bind, config->port);
    if (!addr) {
        server::logError("--bind needs an IPv4 or IPv6 address");
        return 2;
    }
    // Blocked before the daemons' threads start, so only sigwait below sees them.
    sigset_t mask = handledSignals();
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
    signal(SIGPIPE, SIG_IGN);

    const auto poolWindow =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(config->poolWindowSeconds));
    Service service{DirectoryCache(config->redis,
                                   std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(config->refreshSeconds)),
                                   clusterSecrets),
                    SentSinceHeartbeat(poolWindow), LatelySent(config->redis, poolWindow),
                    {}, {}, std::move(keys)};
    const bool anyKey = service.keys().empty();
    service.directory.start();  // the first read is in before the first answer
    ConnectionDeadline deadline(std::chrono::milliseconds(static_cast<int64_t>(config->requestDeadlineSeconds * 1000)));
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ERROR_LOG;
    if (addr->family() == AF_INET6) flags |= MHD_USE_IPv6;
    if (https) flags |= MHD_USE_TLS;
    // Without TLS the two options name nothing: the list ends before them.
    const MHD_OPTION tlsKeyOption = https ? MHD_OPTION_HTTPS_MEM_KEY : MHD_OPTION_END;
    MHD_Daemon* daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &onRequest, &service, MHD_OPTION_SOCK_ADDR, addr->raw(),
        MHD_OPTION_CONNECTION_LIMIT, 4096u, MHD_OPTION_PER_IP_CONNECTION_LIMIT, config->maxPerAddress,
        MHD_OPTION_CONNECTION_TIMEOUT, 10u, MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(32 * 1024),
        MHD_OPTION_NOTIFY_CONNECTION, &onConnectionNotice, &deadline, tlsKeyOption, tlsKey.c_str(),
        MHD_OPTION_HTTPS_MEM_CERT, tlsCert.c_str(), MHD_OPTION_END);
    if (!daemon) {
        server::logError("cannot listen on %s", server::hostPortText(*addr).c_str());
        return 1;
    }
    server::AdminListener admin;
    if (config->admin) {
        if (!admin.start(*config->admin, [&service](const std::string& path) { return adminAnswer(service, path); },
                         error)) {
            server::logError("%s", error.c_str());
            MHD_stop_daemon(daemon);
            return 1;
        }
        server::logLine("admin listener on %s", server::hostPortText(admin.bound()).c_str());
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
    if (anyKey) server::logLine("no API key configured: every key is accepted");
    if (clusterSecrets.empty()) server::logLine("no cluster secret configured: instance entries are not checked");
    server::SocketAddress bound = *addr;
    if (info) bound = *server::parseIpAddress(server::ipText(*addr), info->port);
    server::logLine("listening on %s%s", server::hostPortText(bound).c_str(), https ? " (HTTPS)" : "");
    server::ServiceNotifier notifier;
    notifier.ready();
    for (int sig = 0; sigwait(&mask, &sig) == 0 && sig == SIGHUP;) {
        notifier.reloading();
        reloadKeys(*config, service);
        notifier.reloaded();
    }
    notifier.stopping();
    server::logLine("stopping");
    MHD_stop_daemon(daemon);
    return 0;
}
