// gridlark-lookup: tells the game which room server instance to connect to.
#include "server/log.h"
#include "server/lookup/connection_deadline.h"
#include "server/lookup/directory_cache.h"
#include "server/lookup/lookup_answer.h"
#include "server/lookup/lookup_config.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace gridlark;
using namespace gridlark::lookup;

namespace {

struct Service {
    std::optional<std::string> apiKey;
    DirectoryCache directory;
    SentSinceHeartbeat sent;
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

// Runs on the daemon's one polling thread: the sends need no lock; the directory is a copy.
MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                     const char*, size_t* uploadSize, void** state) {
    (void)url;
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
    const std::string age = ageText(directory.readAt, now);
    if (std::strcmp(method, "GET") != 0) return reply(connection, {405, "{\"error\":\"only GET\"}"}, age);
    const char* api = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "api");
    const char* geo = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "geo");
    if (service->apiKey && (!api || !sameKey(*service->apiKey, api)))
        return reply(connection, answerLookup(service->apiKey, api, geo, std::nullopt), age);
    auto& live = directory.live;
    if (live) service->sent.addTo(*live, now);
    std::string pool = poolOfGeo(geo);
    LookupAnswer answer = answerLookup(service->apiKey, api, geo, live, service->sent.lastSentFor(pool, now));
    if (answer.status == 200) service->sent.count(chosenAddress(answer), pool, now);
    return reply(connection, answer, age);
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

void waitForStopSignal() {
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    int sig = 0;
    sigwait(&mask, &sig);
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
    std::string error;
    std::optional<std::string> key = loadApiKey(*config, error);
    std::optional<std::string> redisPassword, clusterSecret;
    if (error.empty()) redisPassword = server::loadRedisPassword(config->redisPasswordFile, error);
    if (error.empty()) clusterSecret = server::loadClusterSecret(config->clusterSecretFile, error);
    config->redis.password = redisPassword.value_or("");
    std::string tlsCert, tlsKey;  // kept for the daemon's life
    const bool https = !config->tlsCertFile.empty();
    if (error.empty() && https && readPem(config->tlsCertFile, tlsCert, error)) readPem(config->tlsKeyFile, tlsKey, error);
    if (error.empty() && https && MHD_is_feature_supported(MHD_FEATURE_TLS) != MHD_YES)
        error = "this libmicrohttpd was built without TLS: --tls-cert cannot be served";
    if (!error.empty()) {
        std::fprintf(stderr, "gridlark-lookup: %s\n", error.c_str());
        return 1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(config->port));
    if (inet_pton(AF_INET, config->bind.c_str(), &addr.sin_addr) != 1) {
        std::fprintf(stderr, "gridlark-lookup: --bind needs an IPv4 address\n");
        return 2;
    }
    // Blocked before the daemon's thread starts, so only sigwait below sees them.
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
    signal(SIGPIPE, SIG_IGN);

    Service service{key,
                    DirectoryCache(config->redis, std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(config->refreshSeconds)),
                                   clusterSecret),
                    SentSinceHeartbeat(std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(config->poolWindowSeconds)))};
    service.directory.start();  // the first read is in before the first answer
    ConnectionDeadline deadline(std::chrono::milliseconds(static_cast<int64_t>(config->requestDeadlineSeconds * 1000)));
    // Without TLS the two options name nothing: the list ends before them.
    const MHD_OPTION tlsKeyOption = https ? MHD_OPTION_HTTPS_MEM_KEY : MHD_OPTION_END;
    MHD_Daemon* daemon = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ERROR_LOG | (https ? MHD_USE_TLS : 0), 0, nullptr,
        nullptr, &onRequest, &service,
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&addr), MHD_OPTION_CONNECTION_LIMIT, 4096u,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, config->maxPerAddress, MHD_OPTION_CONNECTION_TIMEOUT, 10u,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(32 * 1024), MHD_OPTION_NOTIFY_CONNECTION,
        &onConnectionNotice, &deadline, tlsKeyOption, tlsKey.c_str(), MHD_OPTION_HTTPS_MEM_CERT, tlsCert.c_str(),
        MHD_OPTION_END);
    if (!daemon) {
        std::fprintf(stderr, "gridlark-lookup: cannot listen on %s:%d\n", config->bind.c_str(), config->port);
        return 1;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
    if (!key) server::logLine("no API key configured: every key is accepted");
    if (!clusterSecret) server::logLine("no cluster secret configured: instance entries are not checked");
    std::fprintf(stderr, "listening on %s:%u%s\n", config->bind.c_str(), info ? info->port : 0u, https ? " (HTTPS)" : "");
    waitForStopSignal();
    server::logLine("stopping");
    MHD_stop_daemon(daemon);
    return 0;
}
