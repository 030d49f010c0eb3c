#include "server/lookup/lookup_config.h"

#include "server/key_source.h"
#include "server/net_address.h"
#include "server/option_table.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace gridlark::lookup {

namespace {
std::string usageText() {
    return "usage: gridlark-lookup --cluster redis://HOST:PORT [options]\n"
           "  --cluster URL       the Redis the room server instances register in (required)\n"
           "  --port N            HTTP port (default 8080; 0 picks a free one)\n"
           "  --bind ADDR         IPv4 or IPv6 address to listen on (default 127.0.0.1)\n"
           "  --api-key-file F    file holding the API keys, one a line (a request may carry\n"
           "                      any of them, so keys can roll over); without it the key comes\n"
           "                      from GRIDLARK_LOOKUP_API_KEY, and with neither every key is\n"
           "                      accepted; SIGHUP reads the file again\n"
           "  --redis-password-file F  Redis's password (AUTH), else GRIDLARK_REDIS_PASSWORD\n"
           "  --cluster-secret-file F  only instance entries signed with a secret of this file, one\n"
           "                      a line, count (else GRIDLARK_CLUSTER_SECRET; with neither, every\n"
           "                      entry that expires counts); SIGHUP reads the file again\n"
           "  --max-per-address N  connections one address may hold at once (default 64)\n"
           "  --request-deadline S  seconds a connection may take for its whole request and answer,\n"
           "                      however it trickles its bytes (default 5)\n"
           "  --pool-window S     seconds a pool keeps going to the instance its last player was\n"
           "                      sent to, until a heartbeat shows its filling room (default 2,\n"
           "                      two heartbeats of the instances)\n"
           "  --refresh S         seconds between reads of the directory from Redis (default 0.25,\n"
           "                      a quarter of a heartbeat); answers never wait for Redis. Each answer's\n"
           "                      X-Directory-Age header tells how old the copy it used is\n"
           "  --tls-cert F, --tls-key F  answer over HTTPS with this PEM certificate chain and its\n"
           "                      PEM private key (the room server's files serve)\n"
           "  --admin ADDR:PORT   the admin listener (off by default): /healthz, /readyz and\n"
           "                      /metrics (Prometheus text)\n"
           "  --log-format F      text (default) or json: one JSON object a line\n"
           "  --help              show this text\n"
           "  --version           show the version\n"
           "Answers GET /?api=KEY&geo=FEExSEATS with {\"address\":\"HOST\",\"port\":PORT}: an instance with a\n"
           "filling room of that pool, else the one the last player of that pool was just sent\n"
           "to, else the least loaded one; 403 for a wrong key, 503 when no instance is alive.\n"
           "Prints \"listening on HOST:PORT\" when ready.\n";
}
}  // namespace

namespace {
using LookupOption = server::Option<LookupConfig>;

bool setCluster(const std::string& v, LookupConfig& c) {
    auto a = server::parseRedisUrl(v);
    if (a) c.redis = *a;
    return a.has_value();
}

bool setPort(const std::string& v, LookupConfig& c) {
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), c.port);
    return ec == std::errc() && end == v.data() + v.size() && c.port >= 0 && c.port <= 65535;
}

bool setBind(const std::string& v, LookupConfig& c) {
    c.bind = v;
    return server::isIpAddress(v);
}

bool setPoolWindow(const std::string& v, LookupConfig& c) {
    char* end = nullptr;
    c.poolWindowSeconds = std::strtod(v.c_str(), &end);
    return !v.empty() && end == v.c_str() + v.size() && c.poolWindowSeconds >= 0 && c.poolWindowSeconds <= 3600;
}

bool setRefresh(const std::string& v, LookupConfig& c) {
    char* end = nullptr;
    c.refreshSeconds = std::strtod(v.c_str(), &end);
    return !v.empty() && end == v.c_str() + v.size() && c.refreshSeconds >= 0.001 && c.refreshSeconds <= 60;
}

bool setKeyFile(const std::string& v, LookupConfig& c) {
    c.apiKeyFile = v;
    return !v.empty();
}

bool setRedisPasswordFile(const std::string& v, LookupConfig& c) {
    c.redisPasswordFile = v;
    return !v.empty();
}

bool setClusterSecretFile(const std::string& v, LookupConfig& c) {
    c.clusterSecretFile = v;
    return !v.empty();
}

bool setMaxPerAddress(const std::string& v, LookupConfig& c) {
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), c.maxPerAddress);
    return ec == std::errc() && end == v.data() + v.size() && c.maxPerAddress > 0;
}

bool setRequestDeadline(const std::string& v, LookupConfig& c) {
    char* end = nullptr;
    c.requestDeadlineSeconds = std::strtod(v.c_str(), &end);
    return !v.empty() && end == v.c_str() + v.size() && c.requestDeadlineSeconds >= 0.05 &&
           c.requestDeadlineSeconds <= 600;
}

bool setAdmin(const std::string& v, LookupConfig& c) {
    c.admin = server::parseHostPort(v);
    return c.admin.has_value();
}

bool setLogFormat(const std::string& v, LookupConfig& c) {
    auto f = server::parseLogFormat(v);
    if (f) c.logFormat = *f;
    return f.has_value();
}

bool setTlsCert(const std::string& v, LookupConfig& c) {
    c.tlsCertFile = v;
    return !v.empty();
}

bool setTlsKey(const std::string& v, LookupConfig& c) {
    c.tlsKeyFile = v;
    return !v.empty();
}

const std::vector<LookupOption> kOptions = {
    {"--cluster", "redis://HOST:PORT", setCluster, true},
    {"--port", "N, 0 to 65535", setPort},
    {"--bind", "an IPv4 or IPv6 address such as 127.0.0.1 or ::1", setBind},
    {"--pool-window", "seconds, 0 to 3600", setPoolWindow},
    {"--refresh", "seconds, 0.001 to 60", setRefresh},
    {"--api-key-file", "a file", setKeyFile},
    {"--redis-password-file", "a file", setRedisPasswordFile},
    {"--cluster-secret-file", "a file", setClusterSecretFile},
    {"--max-per-address", "N, at least 1", setMaxPerAddress},
    {"--request-deadline", "seconds, 0.05 to 600", setRequestDeadline},
    {"--log-format", "text or json", setLogFormat},
    {"--admin", "ADDR:PORT such as 127.0.0.1:9101 or [::1]:9101", setAdmin},
    {"--tls-cert", "a PEM certificate file", setTlsCert},
    {"--tls-key", "a PEM private key file", setTlsKey},
};

}  // namespace

std::optional<LookupConfig> parseLookupCommandLine(int argc, char** argv, std::string& message, int& exitCode) {
    LookupConfig c;
    std::set<std::string> given;
    if (!server::applyOptions(argc, argv, kOptions, "gridlark-lookup", usageText(), c, message, exitCode, &given))
        return std::nullopt;
    const bool haveCluster = given.count("--cluster") > 0;
    if (c.tlsCertFile.empty() != c.tlsKeyFile.empty()) {
        message = "--tls-cert and --tls-key go together\n";
        return std::nullopt;
    }
    if (!haveCluster) {
        message = "--cluster redis://HOST:PORT is required (--help lists the options)\n";
        return std::nullopt;
    }
    return c;
}

std::vector<std::string> loadApiKeys(const LookupConfig& config, std::string& error) {
    return server::loadKeyList(config.apiKeyFile, "GRIDLARK_LOOKUP_API_KEY", "API key", error);
}

std::vector<std::string> loadClusterSecrets(const LookupConfig& config, std::string& error) {
    return server::loadKeyList(config.clusterSecretFile, "GRIDLARK_CLUSTER_SECRET", "cluster secret", error);
}

}  // namespace gridlark::lookup
