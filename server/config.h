// Command line of gridlark-server.
#pragma once
#include "server/log.h"
#include "server/net_address.h"
#include "server/output_limits.h"
#include "server/server_core.h"

#include <optional>
#include <string>

namespace gridlark::server {

struct ServerConfig {
    std::string bind = "127.0.0.1";
    int port = 3000;
    std::optional<int> wsPort;     // WebSocket connections; none: not taken
    bool plainPort = true;         // false (--port none): only TLS (and WebSocket) clients
    int tlsPort = 3443;            // TLS connections, with a certificate and its key
    std::string tlsCertFile;       // PEM certificate chain; empty: no TLS port
    std::string tlsKeyFile;        // PEM private key (never built in)
    std::string dataDir;  // empty until parsed: then --data-dir or defaultDataDir()
    std::optional<std::string> secretFile;
    std::string accounts;          // PostgreSQL URL; empty: SQLite in the data folder
    std::string cluster;           // redis://HOST:PORT; empty: a single instance
    std::string advertise;         // the address the look-up hands out; empty: --bind
    std::optional<std::string> redisPasswordFile;  // else GRIDLARK_REDIS_PASSWORD
    std::optional<std::string> clusterSecretFile;  // else GRIDLARK_CLUSTER_SECRET
    std::optional<std::string> redisPassword;      // loaded at start, never logged
    std::optional<std::string> clusterSecret;      // signs this instance's directory entries
    double heartbeatSeconds = 1.0;
    size_t maxClients = 20000;
    double idleSeconds = 10.0;  // a connection may hold half a frame, or stay silent before its first frame, this long
    size_t maxPerAddress = 64;  // connections held at once from one IP address
    double requestRate = 20.0;  // requests a second per connection, after a burst of 5 s worth; 0: no limit
    double throttleSeconds = 10.0;  // a connection kept over the rate this long is closed
    double acceptRate = 10.0;       // connections a second one address may open, after a burst; 0: no limit
    double addressLogRate = 10.0;   // log lines a second one address may cause, after a burst; 0: no limit
    LogFormat logFormat = LogFormat::Text;
    std::optional<SocketAddress> admin;  // --admin: the admin listener; none: off
    double drainSeconds = 120.0;    // how long running games may go on after SIGTERM
    std::string storeFaultFile;     // a test aid: while this file exists, every commit fails
    OutputLimits output;
    CoreConfig core;
};

// Where the accounts live without --data-dir: $STATE_DIRECTORY (set by systemd's
// StateDirectory=, its first entry), else $XDG_STATE_HOME/gridlark-server, else
// $HOME/.local/state/gridlark-server; relative values are ignored, as the XDG rules say.
// Empty when none of them gives an absolute folder.
std::string defaultDataDir();

// Parses argv. Returns nothing and fills `message` on --help or an error
// (`exitCode` 0 for help, 2 for a usage error).
std::optional<ServerConfig> parseCommandLine(int argc, char** argv, std::string& message, int& exitCode);
std::string usageText();

// The secret key: the file named by --secret-file, else GRIDLARK_SERVER_SECRET.
// Trailing line ends of a file are dropped. Fills `error` when the file cannot be read.
std::optional<std::string> loadSecret(const ServerConfig& config, std::string& error);

}  // namespace gridlark::server
