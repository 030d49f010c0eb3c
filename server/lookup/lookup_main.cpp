// gridlark-lookup: tells the game which room server instance to connect to.
#include "server/log.h"
#include "server/net_address.h"
#include "server/lookup/instance_directory.h"
#include "server/lookup/lookup_answer.h"
#include "server/lookup/lookup_config.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <signal.h>

#include <cstdio>
#include <cstring>

using namespace gridlark;
using namespace gridlark::lookup;

namespace {

struct Service {
    std::optional<std::string> apiKey;
    InstanceDirectory directory;
    SentSinceHeartbeat sent;
};

MHD_Result reply(MHD_Connection* connection, const LookupAnswer& answer) {
    MHD_Response* response = MHD_create_response_from_buffer(answer.body.size(), const_cast<char*>(answer.body.data()),
                                                             MHD_RESPMEM_MUST_COPY);
    MHD_add_response_header(response, "Content-Type", "application/json");
    MHD_add_response_header(response, "Cache-Control", "no-store");
    MHD_Result r = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
    MHD_destroy_response(response);
    return r;
}

// Runs on the daemon's one polling thread, so the directory needs no lock.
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
    if (std::strcmp(method, "GET") != 0) return reply(connection, {405, "{\"error\":\"only GET\"}"});
    auto* service = static_cast<Service*>(cls);
    const char* api = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "api");
    const char* geo = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "geo");
    if (service->apiKey && (!api || !sameKey(*service->apiKey, api)))
        return reply(connection, answerLookup(service->apiKey, api, geo, std::nullopt));
    auto live = service->directory.live();
    Clock::time_point now = Clock::now();
    if (live) service->sent.addTo(*live, now);
    std::string pool = poolOfGeo(geo);
    LookupAnswer answer = answerLookup(service->apiKey, api, geo, live, service->sent.lastSentFor(pool, now));
    if (answer.status == 200) service->sent.count(chosenAddress(answer), pool, now);
    return reply(connection, answer);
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
    server::setLogFormat(config->logFormat);
    std::string error;
    std::optional<std::string> key = loadApiKey(*config, error);
    if (!error.empty()) {
        server::logError("%s", error.c_str());
        return 1;
    }
    std::optional<server::SocketAddress> addr = server::parseIpAddress(config->bind, config->port);
    if (!addr) {
        server::logError("--bind needs an IPv4 or IPv6 address");
        return 2;
    }
    // Blocked before the daemon's thread starts, so only sigwait below sees them.
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
    signal(SIGPIPE, SIG_IGN);

    Service service{key, InstanceDirectory(config->redis),
                    SentSinceHeartbeat(std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(config->poolWindowSeconds)))};
    MHD_Daemon* daemon = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ERROR_LOG |
            (addr->family() == AF_INET6 ? MHD_USE_IPv6 : 0),
        0, nullptr, nullptr, &onRequest, &service,
        MHD_OPTION_SOCK_ADDR, addr->raw(), MHD_OPTION_CONNECTION_LIMIT, 4096u,
        MHD_OPTION_CONNECTION_TIMEOUT, 10u, MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(32 * 1024),
        MHD_OPTION_END);
    if (!daemon) {
        server::logError("cannot listen on %s", server::hostPortText(*addr).c_str());
        return 1;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
    if (!key) server::logLine("no API key configured: every key is accepted");
    server::SocketAddress bound = *addr;
    if (info) bound = *server::parseIpAddress(server::ipText(*addr), info->port);
    server::logLine("listening on %s", server::hostPortText(bound).c_str());
    waitForStopSignal();
    server::logLine("stopping");
    MHD_stop_daemon(daemon);
    return 0;
}
