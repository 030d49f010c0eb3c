#include "server/lookup/lookup_config.h"

#include "server/key_source.h"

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
           "  --bind ADDR         IPv4 address to listen on (default 127.0.0.1)\n"
           "  --api-key-file F    file holding the API key; without it the key comes from\n"
           "                      GRIDLARK_LOOKUP_API_KEY, and with neither every key is accepted\n"
           "  --redis-password-file F  Redis's password (AUTH), else GRIDLARK_REDIS_PASSWORD\n"
           "  --cluster-secret-file F  only instance entries signed with this secret count (else\n"
           "                      GRIDLARK_CLUSTER_SECRET; with neither, every entry that expires counts)\n"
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
           "  --help              show this text\n"
           "Answers GET /?api=KEY&geo=FEExSEATS with {\"address\":\"HOST\"}: an instance with a\n"
           "filling room of that pool, else the one the last player of that pool was just sent\n"
           "to, else the least loaded one; 403 for a wrong key, 503 when no instance is alive.\n"
           "Prints \"listening on HOST:PORT\" when ready.\n";
}
}  // namespace

std::optional<LookupConfig> parseLookupCommandLine(int argc, char** argv, std::string& message, int& exitCode) {
    LookupConfig c;
    bool haveCluster = false;
    exitCode = 2;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            message = usageText();
            exitCode = 0;
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            message = "missing value for " + arg + "\n" + usageText();
            return std::nullopt;
        }
        std::string value = argv[++i];
        bool ok = true;
        if (arg == "--cluster") {
            auto a = server::parseRedisUrl(value);
            ok = haveCluster = a.has_value();
            if (a) c.redis = *a;
        } else if (arg == "--port") {
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), c.port);
            ok = ec == std::errc() && end == value.data() + value.size() && c.port >= 0 && c.port <= 65535;
        } else if (arg == "--bind") {
            c.bind = value;
        } else if (arg == "--pool-window") {
            char* end = nullptr;
            c.poolWindowSeconds = std::strtod(value.c_str(), &end);
            ok = !value.empty() && end == value.c_str() + value.size() && c.poolWindowSeconds >= 0 &&
                 c.poolWindowSeconds <= 3600;
        } else if (arg == "--refresh") {
            char* end = nullptr;
            c.refreshSeconds = std::strtod(value.c_str(), &end);
            ok = !value.empty() && end == value.c_str() + value.size() && c.refreshSeconds >= 0.001 &&
                 c.refreshSeconds <= 60;
        } else if (arg == "--max-per-address") {
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), c.maxPerAddress);
            ok = ec == std::errc() && end == value.data() + value.size() && c.maxPerAddress > 0;
        } else if (arg == "--request-deadline") {
            char* end = nullptr;
            c.requestDeadlineSeconds = std::strtod(value.c_str(), &end);
            ok = !value.empty() && end == value.c_str() + value.size() && c.requestDeadlineSeconds >= 0.05 &&
                 c.requestDeadlineSeconds <= 600;
        } else if (arg == "--api-key-file") {
            c.apiKeyFile = value;
        } else if (arg == "--redis-password-file") {
            c.redisPasswordFile = value;
        } else if (arg == "--cluster-secret-file") {
            c.clusterSecretFile = value;
        } else if (arg == "--tls-cert") {
            ok = !(c.tlsCertFile = value).empty();
        } else if (arg == "--tls-key") {
            ok = !(c.tlsKeyFile = value).empty();
        } else {
            message = "unknown option " + arg + "\n" + usageText();
            return std::nullopt;
        }
        if (!ok) {
            message = "bad value for " + arg + (arg == "--cluster" ? " (want redis://HOST:PORT)" : ": " + value) + "\n";
            return std::nullopt;
        }
    }
    if (c.tlsCertFile.empty() != c.tlsKeyFile.empty()) {
        message = "--tls-cert and --tls-key go together\n";
        return std::nullopt;
    }
    if (!haveCluster) {
        message = "--cluster redis://HOST:PORT is required\n" + usageText();
        return std::nullopt;
    }
    return c;
}

std::optional<std::string> loadApiKey(const LookupConfig& config, std::string& error) {
    return server::loadKey(config.apiKeyFile, "GRIDLARK_LOOKUP_API_KEY", "API key", error);
}

}  // namespace gridlark::lookup
