// gridlark-server: the reference room server of the game.
#include "account_store.h"
#include "config.h"
#include "event_loop.h"
#include "log.h"
#include "server_core.h"

#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <filesystem>

using namespace gridlark::server;

namespace {
void raiseFileLimit() {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
}
}  // namespace

int main(int argc, char** argv) {
    std::string message;
    int exitCode = 0;
    std::optional<ServerConfig> config = parseCommandLine(argc, argv, message, exitCode);
    if (!config) {
        std::fputs(message.c_str(), exitCode == 0 ? stdout : stderr);
        return exitCode;
    }
    std::string error;
    config->core.secret = loadSecret(*config, error);
    if (!error.empty()) {
        std::fprintf(stderr, "gridlark-server: %s\n", error.c_str());
        return 1;
    }
    raiseFileLimit();
    try {
        std::filesystem::create_directories(config->dataDir);
        AccountStore store(config->dataDir);
        EventLoop loop(*config);
        ServerCore core(config->core, store, loop);
        loop.setCore(&core);
        if (!loop.start(error)) {
            std::fprintf(stderr, "gridlark-server: %s\n", error.c_str());
            return 1;
        }
        if (!config->core.secret) logLine("no secret key configured: login signatures are accepted unchecked");
        loop.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gridlark-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
