#include "server/config.h"

#include "server/account_store.h"
#include "server/cluster_keys.h"
#include "server/key_source.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace gridlark::server {

std::string usageText() {
    return "usage: gridlark-server [options]\n"
           "  --port N          TCP port to listen on (default 3000; 0 picks a free one; none:\n"
           "                    no plain TCP, where the operator requires TLS)\n"
           "  --tls-cert F, --tls-key F  take TLS connections (the same frames inside) with this\n"
           "                    PEM certificate chain and its PEM private key, on --tls-port\n"
           "  --tls-port N      (default 3443; 0 picks a free one)\n"
           "  --ws-port N       also take WebSocket connections (the web game) on this port,\n"
           "                    with the same frames inside and the same limits (default: none;\n"
           "                    0 picks a free one)\n"
           "  --bind ADDR       IPv4 address to listen on (default 127.0.0.1)\n"
           "  --data-dir DIR    folder of the account database (default ./gridlark-server-data)\n"
           "  --secret-file F   file holding the login signature key; without it the key comes\n"
           "                    from GRIDLARK_SERVER_SECRET, and with neither, signatures are\n"
           "                    not checked\n"
           "  --accounts URL    accounts in PostgreSQL (postgresql://USER@HOST:PORT/DB; the\n"
           "                    password from PGPASSWORD or ~/.pgpass, never in the URL);\n"
           "                    default: SQLite in the data folder\n"
           "  --cluster URL     register this instance in Redis (redis://HOST:PORT) for the look-up\n"
           "  --advertise ADDR  address the look-up sends players to (default: the --bind address)\n"
           "  --redis-password-file F  Redis's password (AUTH), else GRIDLARK_REDIS_PASSWORD\n"
           "  --cluster-secret-file F  the secret this instance signs its directory entries with,\n"
           "                    else GRIDLARK_CLUSTER_SECRET (the look-up must hold the same one)\n"
           "  --heartbeat S     seconds between cluster heartbeats (default 1; the entry expires\n"
           "                    after three)\n"
           "  --turn-time S     seconds per turn (default 10; fractions allowed, for tests)\n"
           "  --max-clients N   connections held at once (default 20000)\n"
           "  --idle-timeout S  seconds a client may sit on half a frame, or stay silent\n"
           "                    before its first frame, before it is disconnected (default 10)\n"
           "  --max-per-address N  connections held at once from one IP address (default 64)\n"
           "  --request-rate N  requests a second per connection after a burst of five seconds'\n"
           "                    worth (default 20; 0: no limit); a client over it is read more\n"
           "                    slowly, and closed when it stays over it for --throttle-timeout\n"
           "  --throttle-timeout S  (default 10)\n"
           "  --accept-rate N   connections a second one address may open after a burst of\n"
           "                    --max-per-address of them, at least 64 (default 10; 0: no\n"
           "                    limit); one over it is closed at once, counted in a summary\n"
           "  --address-log-rate N  log lines a second the connections from one address may\n"
           "                    cause, after a burst of twenty seconds' worth (default 10;\n"
           "                    0: no limit); each connection also has its own budget\n"
           "  --keepalive-floor S, --keepalive-ceiling S  bounds of the keep-alive a login\n"
           "                    announces (default 60 and 300): a logged-in connection silent\n"
           "                    for longer is closed, its recovery allowance kept\n"
           "  --registrations-per-minute N  new accounts a minute from one address, with as many\n"
           "                    at once (default 30; 0: no limit, neither this nor the next)\n"
           "  --registrations-total-per-minute N  new accounts a minute from all addresses\n"
           "                    together, with as many at once (default 1200; 0: no limit)\n"
           "  --drain-timeout S  after SIGTERM, how long running games may go on before they are\n"
           "                    cancelled and their fees refunded (default 120; 0: at once)\n"
           "  --store-fault-file F  a test aid: while the file F exists every commit fails,\n"
           "                    as on a full disk\n"
           "  --output-hard-limit N  bytes queued for one client past which it is closed at once\n"
           "                    (default 524288)\n"
           "  --output-soft-limit N  bytes queued for one client it may stay over only for\n"
           "                    --output-soft-seconds (default 65536 and 10)\n"
           "  --output-memory N  bytes queued over all clients (default 268435456); past it the\n"
           "                    clients holding the most are closed and new ones refused\n"
           "  --send-buffer N   each socket's kernel send buffer in bytes (default 65536; 0: the\n"
           "                    kernel's own, which grows to megabytes for a client that stops reading)\n"
           "  --output-budget N  bytes a second one player's requests may queue for the other\n"
           "                    players, after a burst of four seconds' worth (default 32768;\n"
           "                    0: no limit); a player over it is refused with 2, and closed\n"
           "                    when it stays over it for --throttle-timeout\n"
           "  --signature-grace S  with a secret key, a login signature already used is refused\n"
           "                    (3) unless it comes from the same device or within S seconds of\n"
           "                    its first use (default 2: players of one name sign alike in one second)\n"
           "  --help            show this text\n"
           "Prints \"listening on HOST:PORT\" to standard error when ready. SIGTERM drains: no new\n"
           "games, running ones may finish, then it stops (a second SIGTERM hurries it); SIGINT\n"
           "stops at once, cancelling running games; SIGHUP reads the key files again.\n";
}

namespace {

template <typename T>
bool parseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseRate(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && out >= 0.0 && out <= 1e9;
}

bool parseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && out > 0.0 && out <= 3600.0;
}

}  // namespace

std::optional<ServerConfig> parseCommandLine(int argc, char** argv, std::string& message, int& exitCode) {
    ServerConfig c;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            message = usageText();
            exitCode = 0;
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            message = "missing value for " + arg + "\n" + usageText();
            exitCode = 2;
            return std::nullopt;
        }
        std::string value = argv[++i];
        bool ok = true;
        if (arg == "--port" && value == "none") c.plainPort = false;
        else if (arg == "--port") ok = parseNumber(value, c.port) && c.port >= 0 && c.port <= 65535;
        else if (arg == "--tls-port") ok = parseNumber(value, c.tlsPort) && c.tlsPort >= 0 && c.tlsPort <= 65535;
        else if (arg == "--tls-cert") ok = !(c.tlsCertFile = value).empty();
        else if (arg == "--tls-key") ok = !(c.tlsKeyFile = value).empty();
        else if (arg == "--ws-port") ok = parseNumber(value, c.wsPort.emplace()) && *c.wsPort >= 0 && *c.wsPort <= 65535;
        else if (arg == "--bind") c.bind = value;
        else if (arg == "--data-dir") c.dataDir = value;
        else if (arg == "--secret-file") c.secretFile = value;
        else if (arg == "--redis-password-file") c.redisPasswordFile = value;
        else if (arg == "--cluster-secret-file") c.clusterSecretFile = value;
        else if (arg == "--accounts") ok = isPostgresLocation(value);
        else if (arg == "--cluster") ok = parseRedisUrl(value).has_value();
        else if (arg == "--advertise") ok = !value.empty();
        else if (arg == "--heartbeat") ok = parseSeconds(value, c.heartbeatSeconds);
        else if (arg == "--turn-time") ok = parseSeconds(value, c.core.turnSeconds);
        else if (arg == "--idle-timeout") ok = parseSeconds(value, c.idleSeconds);
        else if (arg == "--max-clients") ok = parseNumber(value, c.maxClients) && c.maxClients > 0;
        else if (arg == "--max-per-address") ok = parseNumber(value, c.maxPerAddress) && c.maxPerAddress > 0;
        else if (arg == "--request-rate") ok = parseRate(value, c.requestRate);
        else if (arg == "--throttle-timeout") ok = parseSeconds(value, c.throttleSeconds);
        else if (arg == "--accept-rate") ok = parseRate(value, c.acceptRate);
        else if (arg == "--address-log-rate") ok = parseRate(value, c.addressLogRate);
        else if (arg == "--keepalive-floor") ok = parseSeconds(value, c.core.keepAliveFloorSeconds);
        else if (arg == "--keepalive-ceiling") ok = parseSeconds(value, c.core.keepAliveCeilingSeconds);
        else if (arg == "--registrations-per-minute") ok = parseRate(value, c.core.registrationsPerMinute);
        else if (arg == "--registrations-total-per-minute") ok = parseRate(value, c.core.registrationsTotalPerMinute);
        else if (arg == "--drain-timeout") ok = parseRate(value, c.drainSeconds) && c.drainSeconds <= 86400;
        else if (arg == "--store-fault-file") c.storeFaultFile = value;
        else if (arg == "--output-hard-limit") ok = parseNumber(value, c.output.hardBytes) && c.output.hardBytes >= 4096;
        else if (arg == "--output-soft-limit") ok = parseNumber(value, c.output.softBytes) && c.output.softBytes >= 4096;
        else if (arg == "--output-soft-seconds") ok = parseSeconds(value, c.output.softSeconds);
        else if (arg == "--output-memory") ok = parseNumber(value, c.output.totalBytes) && c.output.totalBytes >= 65536;
        else if (arg == "--send-buffer") ok = parseNumber(value, c.output.sendBufferBytes) && c.output.sendBufferBytes >= 0;
        else if (arg == "--output-budget") ok = parseRate(value, c.core.othersBudget.bytesPerSecond);
        else if (arg == "--signature-grace") ok = parseRate(value, c.core.signatureGraceSeconds) && c.core.signatureGraceSeconds <= 60;
        else {
            message = "unknown option " + arg + "\n" + usageText();
            exitCode = 2;
            return std::nullopt;
        }
        if (arg == "--accounts") c.accounts = value;
        if (arg == "--cluster") c.cluster = value;
        if (arg == "--advertise") c.advertise = value;
        if (!ok) {
            // A URL may hold a password: name the option, not the value.
            bool url = arg == "--accounts" || arg == "--cluster";
            message = "bad value for " + arg + (url ? " (want postgresql://... or redis://HOST:PORT)" : ": " + value) + "\n";
            exitCode = 2;
            return std::nullopt;
        }
    }
    c.core.othersBudget.closeAfterSeconds = c.throttleSeconds;
    if (c.tlsCertFile.empty() != c.tlsKeyFile.empty()) {
        message = "--tls-cert and --tls-key go together\n";
        exitCode = 2;
        return std::nullopt;
    }
    if (!c.plainPort && c.tlsCertFile.empty()) {
        message = "--port none needs --tls-cert and --tls-key: no client could connect\n";
        exitCode = 2;
        return std::nullopt;
    }
    if (c.output.softBytes > c.output.hardBytes) {
        message = "--output-soft-limit is above --output-hard-limit\n";
        exitCode = 2;
        return std::nullopt;
    }
    if (c.core.keepAliveCeilingSeconds < c.core.keepAliveFloorSeconds) {
        message = "--keepalive-ceiling is below --keepalive-floor\n";
        exitCode = 2;
        return std::nullopt;
    }
    return c;
}

std::optional<std::string> loadSecret(const ServerConfig& config, std::string& error) {
    return loadKey(config.secretFile, "GRIDLARK_SERVER_SECRET", "secret", error);
}

}  // namespace gridlark::server
