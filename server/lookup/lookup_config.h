// Command line and API key of gridlark-lookup.
#pragma once
#include "server/cluster_keys.h"
#include "server/log.h"
#include "server/net_address.h"

#include <optional>
#include <string>
#include <vector>

namespace gridlark::lookup {

struct LookupConfig {
    server::RedisAddress redis;
    std::string bind = "127.0.0.1";
    int port = 8080;
    std::optional<std::string> apiKeyFile;
    std::optional<std::string> redisPasswordFile;  // else GRIDLARK_REDIS_PASSWORD
    std::optional<std::string> clusterSecretFile;  // else GRIDLARK_CLUSTER_SECRET
    // How long a pool keeps going to the instance its last player was sent to while no
    // instance shows its filling room yet: about two of the instances' heartbeats.
    double poolWindowSeconds = 2.0;
    server::LogFormat logFormat = server::LogFormat::Text;
    std::optional<server::SocketAddress> admin;  // --admin: the admin listener; none: off
    // How often the directory is read from Redis; answers come from the copy read last.
    double refreshSeconds = 0.25;
    // One address holds at most this many connections; each connection lives at most this long,
    // however it trickles its bytes.
    unsigned maxPerAddress = 64;
    double requestDeadlineSeconds = 5.0;
    // HTTPS with this PEM certificate chain and its PEM private key; both empty: plain HTTP.
    std::string tlsCertFile;
    std::string tlsKeyFile;
};

// Fills `message` on --help or an error (`exitCode` 0 for help, 2 for a usage error).
std::optional<LookupConfig> parseLookupCommandLine(int argc, char** argv, std::string& message, int& exitCode);

// The API keys: one a line of the file named by --api-key-file, else GRIDLARK_LOOKUP_API_KEY;
// none: every key is accepted. Fills `error` when the file cannot be read or holds no key.
std::vector<std::string> loadApiKeys(const LookupConfig& config, std::string& error);

// The cluster secrets: one a line of --cluster-secret-file (two while a new one rolls in), else
// GRIDLARK_CLUSTER_SECRET; none: entries are not checked.
std::vector<std::string> loadClusterSecrets(const LookupConfig& config, std::string& error);

}  // namespace gridlark::lookup
