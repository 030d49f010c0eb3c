// The server's start under too few file descriptors: each limit either fails the start with a
// message that names what could not be set up, or gives a server that runs until told to stop.
#include "ChildProcess.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

using servertest::underSanitizer;

namespace {

struct StartRun {
    bool listened = false;
    bool exitedByItself = false;
    int status = 0;
    std::string errorText;
};

// Starts the server with at most `fds` open descriptors; stops it with SIGTERM once it listens.
StartRun startWithDescriptors(int fds, const std::string& dataDir) {
    using namespace std::chrono_literals;
    commontest::ChildOptions options;
    options.maxOpenFiles = fds;
    commontest::ChildProcess server(GRIDLARK_SERVER_BIN, {"--port", "0", "--data-dir", dataDir}, options);
    StartRun run;
    run.listened = server.waitForError("listening on", 10s);
    // A server whose loop could not be set up stops by itself with a failure; one that runs
    // hears SIGTERM (its signals are set up before it listens) and exits 0.
    run.exitedByItself = !run.listened || server.waitForExit(0ms).has_value();
    if (run.listened) server.sendSignal(SIGTERM);
    std::optional<int> status = server.waitForExit(run.listened ? 5s : 2s);
    run.status = status ? *status : server.kill();  // neither stopping nor gone in time
    run.errorText = server.errorText();
    return run;
}

}  // namespace

TEST(StartFailureTest, TooFewDescriptorsFailTheStartWithAMessageOrNotAtAll) {
    // The sanitizers' runtime checks need descriptors of their own and report falsely without.
    if (underSanitizer()) GTEST_SKIP() << "the sanitizer runtime cannot run on so few descriptors";
    std::set<std::string> named;
    bool started = false;
    for (int fds = 3; fds <= 16 && !started; ++fds) {
        char tmpl[] = "/tmp/gridlark-start-XXXXXX";
        std::string dir = mkdtemp(tmpl);
        StartRun run = startWithDescriptors(fds, dir);
        std::filesystem::remove_all(dir);
        if (run.listened) {
            started = true;
            EXPECT_FALSE(run.exitedByItself) << fds << " descriptors: it stopped by itself\n" << run.errorText;
            EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
                << fds << " descriptors: it did not stop cleanly on SIGTERM\n" << run.errorText;
            continue;
        }
        // Too few for the loader: the server's own code never ran.
        if (run.errorText.find("error while loading shared libraries") != std::string::npos) continue;
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << fds << " descriptors\n" << run.errorText;
        EXPECT_NE(run.errorText.find("gridlark-server: cannot "), std::string::npos) << fds << " descriptors\n"
                                                                                      << run.errorText;
        for (const char* call : {"epoll_create1", "signalfd", "listening socket", "accounts.db"})
            if (run.errorText.find(call) != std::string::npos) named.insert(call);
    }
    EXPECT_TRUE(started) << "the server never started";
    for (const char* call : {"epoll_create1", "signalfd"})
        EXPECT_TRUE(named.count(call)) << "no limit made the start fail at " << call;
}
