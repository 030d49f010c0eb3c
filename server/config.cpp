#include "server/config.h"

#include "server/account_store.h"
#include "server/cluster_keys.h"
#include "server/key_source.h"
#include "server/net_address.h"
#include "server/option_table.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace gridlark::server {

std::string usageText() {
    return "usage: gridlark-server [options]\n"
           "  --port N          TCP port to listen on (default 3000; 0 picks a free one; none:\n"
           "                    no plain TCP, where the operator requires TLS)\n"
           "  --tls-cert F, --tls-key F  take TLS connections (the same frames inside) with this\n"
           "                    PEM certificate chain and its PEM private key, on --tls-port\n"
           "  --tls-port N      (default 3443; 0 picks a free one)\n"
           "  --ws-port N       also take WebSocket connections (the web game) on this port,\n"
           "                    with the same frames inside and the same limits, and wss:// too\n"
           "                    with --tls-cert (default: none; 0 picks a free one)\n"
           "  --bind ADDR       IPv4 or IPv6 address to listen on (default 127.0.0.1)\n"
           "  --data-dir DIR    folder of the account database (default: $STATE_DIRECTORY, else\n"
           "                    $XDG_STATE_HOME/gridlark-server, else\n"
           "                    ~/.local/state/gridlark-server); made at start when missing\n"
           "  --secret-file F   file holding the login signature key; without it the key comes\n"
           "                    from GRIDLARK_SERVER_SECRET, and with neither, signatures are\n"
           "                    not checked\n"
           "  --accounts URL    accounts in PostgreSQL (postgresql://USER@HOST:PORT/DB; the\n"
           "                    password from PGPASSWORD or ~/.pgpass, never in the URL);\n"
           "                    default: SQLite in the data folder\n"
           "  --cluster URL     register this instance in Redis (redis://HOST:PORT) for the look-up\n"
           "  --advertise ADDR[:PORT]  where the look-up sends players: an address, and the port\n"
           "                    when it is not the one listened on (port mapping); also the\n"
           "                    instance's name in the directory (default: --bind ADDR:PORT)\n"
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
           "  --admin ADDR:PORT  the admin listener (off by default): /healthz, /readyz,\n"
           "                    /metrics (Prometheus text) and /rooms (JSON); give it a loopback\n"
           "                    address unless a firewall guards it\n"
           "  --log-format F    text (default) or json: one JSON object a line; every line has\n"
           "                    a UTC time stamp and a level (info, warn, error)\n"
           "  --help            show this text\n"
           "  --version         show the version\n"
           "Prints \"listening on HOST:PORT\" to standard error when ready. SIGTERM drains: no new\n"
           "games, running ones may finish, then it stops (a second SIGTERM hurries it); SIGINT\n"
           "stops at once, cancelling running games; SIGHUP reads the key files again.\n";
}

namespace {

// from_chars takes no leading space or plus sign and reports a value too large for T. Comparing
// the end refuses "80x", which would otherwise pass as 80.
template <typename T>
bool parseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Zero is accepted, as the rate options use it for "no limit".
bool parseRate(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // strtod reads nothing from an empty text and returns 0, so without the first test "" would
    // pass as a rate of zero. It also reads "inf" and "nan": the upper bound stops the first, and
    // the second fails both comparisons.
    return !text.empty() && end == text.c_str() + text.size() && out >= 0.0 && out <= 1e9;
}

// Unlike a rate, a duration must be above zero, and an hour is the most: "0.5" passes, "0" and
// "3601" do not.
bool parseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && out > 0.0 && out <= 3600.0;
}

}  // namespace

namespace {

using ServerOption = Option<ServerConfig>;

template <typename T>
auto number(T ServerConfig::*field, T least) {
    return [field, least](const std::string& v, ServerConfig& c) { return parseNumber(v, c.*field) && c.*field >= least; };
}

auto seconds(double ServerConfig::*field) {
    return [field](const std::string& v, ServerConfig& c) { return parseSeconds(v, c.*field); };
}

auto coreSeconds(double CoreConfig::*field) {
    return [field](const std::string& v, ServerConfig& c) { return parseSeconds(v, c.core.*field); };
}

auto rate(double ServerConfig::*field) {
    return [field](const std::string& v, ServerConfig& c) { return parseRate(v, c.*field); };
}

const std::vector<ServerOption>& options() {
    static const std::vector<ServerOption> all = {
        {"--port", "N, 0 to 65535, or none",
         [](const std::string& v, ServerConfig& c) {
             c.plainPort = v != "none";
             return !c.plainPort || (parseNumber(v, c.port) && c.port >= 0 && c.port <= 65535);
         }},
        {"--tls-port", "N, 0 to 65535",
         [](const std::string& v, ServerConfig& c) {
             return parseNumber(v, c.tlsPort) && c.tlsPort >= 0 && c.tlsPort <= 65535;
         }},
        {"--tls-cert", "a PEM certificate file",
         [](const std::string& v, ServerConfig& c) {
             c.tlsCertFile = v;
             return !v.empty();
         }},
        {"--tls-key", "a PEM private key file",
         [](const std::string& v, ServerConfig& c) {
             c.tlsKeyFile = v;
             return !v.empty();
         }},
        {"--ws-port", "N, 0 to 65535",
         [](const std::string& v, ServerConfig& c) {
             return parseNumber(v, c.wsPort.emplace()) && *c.wsPort >= 0 && *c.wsPort <= 65535;
         }},
        {"--bind", "an IPv4 or IPv6 address such as 127.0.0.1 or ::1",
         [](const std::string& v, ServerConfig& c) {
             c.bind = v;
             return isIpAddress(v);
         }},
        {"--data-dir", "a folder",
         [](const std::string& v, ServerConfig& c) {
             c.dataDir = v;
             return !v.empty();
         }},
        {"--secret-file", "a file",
         [](const std::string& v, ServerConfig& c) {
             c.secretFile = v;
             return !v.empty();
         }},
        {"--redis-password-file", "a file",
         [](const std::string& v, ServerConfig& c) {
             c.redisPasswordFile = v;
             return !v.empty();
         }},
        {"--cluster-secret-file", "a file",
         [](const std::string& v, ServerConfig& c) {
             c.clusterSecretFile = v;
             return !v.empty();
         }},
        {"--accounts", "postgresql://USER@HOST:PORT/DB, the password in PGPASSWORD or ~/.pgpass",
         [](const std::string& v, ServerConfig& c) {
             c.accounts = v;
             return isPostgresLocation(v);
         },
         true},
        {"--cluster", "redis://HOST:PORT",
         [](const std::string& v, ServerConfig& c) {
             c.cluster = v;
             return parseRedisUrl(v).has_value();
         },
         true},
        {"--advertise", "ADDR or ADDR:PORT (an IPv6 address with a port in brackets: [::1]:3000)",
         [](const std::string& v, ServerConfig& c) {
             c.advertise = v;
             return parseAdvertise(v, 1).has_value();
         }},
        {"--log-format", "text or json",
         [](const std::string& v, ServerConfig& c) {
             auto f = parseLogFormat(v);
             if (f) c.logFormat = *f;
             return f.has_value();
         }},
        {"--admin", "ADDR:PORT such as 127.0.0.1:9100 or [::1]:9100",
         [](const std::string& v, ServerConfig& c) {
             c.admin = parseHostPort(v);
             return c.admin.has_value();
         }},
        {"--heartbeat", "seconds, above 0 and at most 3600", seconds(&ServerConfig::heartbeatSeconds)},
        {"--turn-time", "seconds, above 0 and at most 3600", coreSeconds(&CoreConfig::turnSeconds)},
        {"--idle-timeout", "seconds, above 0 and at most 3600", seconds(&ServerConfig::idleSeconds)},
        {"--max-clients", "N, at least 1", number(&ServerConfig::maxClients, size_t{1})},
        {"--max-per-address", "N, at least 1", number(&ServerConfig::maxPerAddress, size_t{1})},
        {"--request-rate", "N a second, 0 for no limit", rate(&ServerConfig::requestRate)},
        {"--throttle-timeout", "seconds, above 0 and at most 3600", seconds(&ServerConfig::throttleSeconds)},
        {"--accept-rate", "N a second, 0 for no limit", rate(&ServerConfig::acceptRate)},
        {"--address-log-rate", "N a second, 0 for no limit", rate(&ServerConfig::addressLogRate)},
        {"--keepalive-floor", "seconds, above 0 and at most 3600", coreSeconds(&CoreConfig::keepAliveFloorSeconds)},
        {"--keepalive-ceiling", "seconds, above 0 and at most 3600",
         coreSeconds(&CoreConfig::keepAliveCeilingSeconds)},
        {"--registrations-per-minute", "N a minute, 0 for no limit",
         [](const std::string& v, ServerConfig& c) { return parseRate(v, c.core.registrationsPerMinute); }},
        {"--registrations-total-per-minute", "N a minute, 0 for no limit",
         [](const std::string& v, ServerConfig& c) { return parseRate(v, c.core.registrationsTotalPerMinute); }},
        {"--signature-grace", "seconds, 0 to 60",
         [](const std::string& v, ServerConfig& c) {
             return parseRate(v, c.core.signatureGraceSeconds) && c.core.signatureGraceSeconds <= 60;
         }},
        {"--output-hard-limit", "bytes, at least 4096",
         [](const std::string& v, ServerConfig& c) {
             return parseNumber(v, c.output.hardBytes) && c.output.hardBytes >= 4096;
         }},
        {"--output-soft-limit", "bytes, at least 4096",
         [](const std::string& v, ServerConfig& c) {
             return parseNumber(v, c.output.softBytes) && c.output.softBytes >= 4096;
         }},
        {"--output-soft-seconds", "seconds, above 0 and at most 3600",
         [](const std::string& v, ServerConfig& c) { return parseSeconds(v, c.output.softSeconds); }},
        {"--output-memory", "bytes, at least 65536",
         [](const std::string& v, ServerConfig& c) {
             return parseNumber(v, c.output.totalBytes) && c.output.totalBytes >= 65536;
         }},
        {"--send-buffer", "bytes, 0 for the kernel's own",
         [](const std::string& v, ServerConfig& c) {
             return parseNumber(v, c.output.sendBufferBytes) && c.output.sendBufferBytes >= 0;
         }},
        {"--drain-timeout", "seconds, 0 to 86400",
         [](const std::string& v, ServerConfig& c) { return parseRate(v, c.drainSeconds) && c.drainSeconds <= 86400; }},
        {"--store-fault-file", "a file",
         [](const std::string& v, ServerConfig& c) {
             c.storeFaultFile = v;
             return !v.empty();
         }},
        {"--output-budget", "bytes a second, 0 for no limit",
         [](const std::string& v, ServerConfig& c) { return parseRate(v, c.core.othersBudget.bytesPerSecond); }},
    };
    return all;
}

}  // namespace

std::optional<ServerConfig> parseCommandLine(int argc, char** argv, std::string& message, int& exitCode) {
    ServerConfig c;
    if (!applyOptions(argc, argv, options(), "gridlark-server", usageText(), c, message, exitCode)) return std::nullopt;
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
        return std::nullopt;
    }
    if (c.core.keepAliveCeilingSeconds < c.core.keepAliveFloorSeconds) {
        message = "--keepalive-ceiling is below --keepalive-floor\n";
        return std::nullopt;
    }
    if (c.dataDir.empty()) c.dataDir = defaultDataDir();
    if (c.dataDir.empty() && c.accounts.empty()) {
        message = "no data folder: give --data-dir DIR (neither STATE_DIRECTORY, XDG_STATE_HOME nor HOME is set)\n";
        return std::nullopt;
    }
    return c;
}

std::string defaultDataDir() {
    auto absolute = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v && v[0] == '/' ? std::string(v) : std::string();
    };
    std::string state = absolute("STATE_DIRECTORY");
    if (!state.empty()) return state.substr(0, state.find(':'));
    if (std::string xdg = absolute("XDG_STATE_HOME"); !xdg.empty()) return xdg + "/gridlark-server";
    if (std::string home = absolute("HOME"); !home.empty()) return home + "/.local/state/gridlark-server";
    return "";
}

// Parsing only stores the path of the secret file, so a file that cannot be read shows up here
// through `error`, not as a bad option. loadKey() is given both the path and the name of the
// environment variable.
std::optional<std::string> loadSecret(const ServerConfig& config, std::string& error) {
    return loadKey(config.secretFile, "GRIDLARK_SERVER_SECRET", "secret", error);
}

}  // namespace gridlark::server
