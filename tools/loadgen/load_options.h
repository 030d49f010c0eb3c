// Settings of one load run.
#pragma once
#include <optional>
#include <string>

namespace gridlark::loadgen {

struct LoadOptions {
    std::string host = "127.0.0.1";
    int port = 3000;
    int connections = 20;
    int seats = 2;             // 2 or 4 seats per room
    double movesPerRoom = 2.0; // moves per second in every room
    double warmupSeconds = 2.0;
    double durationSeconds = 10.0;
    double restartSeconds = 0.5;   // a finished game restarts after a random pause up to this
    double setupSeconds = 60.0;  // logins and matchmaking must finish within this
    int threads = 4;
    int serverPid = 0;           // for the server's CPU and memory; 0: not reported
    std::string spawn;           // start this server binary on a free port first
    std::string lookup;          // ask this look-up service where each room plays (all seats of a
                                 // room go where its first seat was sent); the port stays --port
    std::optional<std::string> lookupKeyFile;  // the look-up's API key; else GRIDLARK_LOOKUP_API_KEY
    std::string lookupKey;       // as loaded from there; never taken from the command line
    bool lookupNamesPool = true; // false: ask without a pool, so rooms spread over the least loaded
    std::string tlsCaFile;       // set: every connection is TLS, the server's certificate checked against it
};

}  // namespace gridlark::loadgen
