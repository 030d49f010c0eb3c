// The server's start under too few file descriptors: each limit either fails the start with a
// message that names what could not be set up, or gives a server that runs until told to stop.
#include "server_process.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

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
    int out[2];
    if (pipe(out) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 2);
        for (int fd = 3; fd < 1024; ++fd) close(fd);  // only what the server opens itself
        rlimit lim{static_cast<rlim_t>(fds), static_cast<rlim_t>(fds)};
        setrlimit(RLIMIT_NOFILE, &lim);
        execl(GRIDLARK_SERVER_BIN, GRIDLARK_SERVER_BIN, "--port", "0", "--data-dir", dataDir.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    StartRun run;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    char buf[512];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;  // it exited
        run.errorText.append(buf, static_cast<size_t>(n));
        if (run.errorText.find("listening on") != std::string::npos) {
            run.listened = true;
            // A server whose loop could not be set up would stop on its own right away.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            run.exitedByItself = waitpid(pid, &run.status, WNOHANG) == pid;
            if (!run.exitedByItself) {
                kill(pid, SIGTERM);
                auto stopBy = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (waitpid(pid, &run.status, WNOHANG) != pid) {
                    if (std::chrono::steady_clock::now() > stopBy) {  // it does not hear SIGTERM
                        kill(pid, SIGKILL);
                        waitpid(pid, &run.status, 0);
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
            close(out[0]);
            return run;
        }
    }
    close(out[0]);
    auto reapBy = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (waitpid(pid, &run.status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > reapBy) {  // neither listening nor gone in time
            kill(pid, SIGKILL);
            waitpid(pid, &run.status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.exitedByItself = true;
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
