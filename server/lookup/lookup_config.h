// Command line and API key of gridlark-lookup.
#pragma once
#include "server/cluster_keys.h"
#include "server/log.h"

#include <optional>
#include <string>

namespace gridlark::lookup {

struct LookupConfig {
    server::RedisAddress redis;
    std::string bind = "127.0.0.1";
    int port = 8080;
    std::optional<std::string> apiKeyFile;
    // How long a pool keeps going to the instance its last player was sent to while no
    // instance shows its filling room yet: about two of the instances' heartbeats.
    double poolWindowSeconds = 2.0;
    server::LogFormat logFormat = server::LogFormat::Text;
};

// Fills `message` on --help or an error (`exitCode` 0 for help, 2 for a usage error).
std::optional<LookupConfig> parseLookupCommandLine(int argc, char** argv, std::string& message, int& exitCode);

// The API key: the file named by --api-key-file, else GRIDLARK_LOOKUP_API_KEY; none: every
// key is accepted. Fills `error` when the file cannot be read.
std::optional<std::string> loadApiKey(const LookupConfig& config, std::string& error);

}  // namespace gridlark::lookup
