#include "server_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace servertest {

ServerProcess::ServerProcess(std::vector<std::string> extraArgs, std::string dataDir, std::vector<std::string> env)
    : args_(std::move(extraArgs)), env_(std::move(env)), dataDir_(std::move(dataDir)) {
    if (dataDir_.empty()) {
        char tmpl[] = "/tmp/gridlark-server-test-XXXXXX";
        dataDir_ = mkdtemp(tmpl);
        ownsDataDir_ = true;
    }
    logPath_ = dataDir_ + "/server-" + std::to_string(getpid()) + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".log";
}

ServerProcess::~ServerProcess() {
    stop();
    if (std::getenv("GRIDLARK_TEST_SHOW_SERVER_LOG")) std::fputs(log().c_str(), stderr);
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

std::string ServerProcess::log() const {
    std::ifstream in(logPath_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool ServerProcess::waitForLog(const std::function<bool(const std::string&)>& ready, int timeoutMs) const {
    // Watched before the first read, so a line written in between still wakes the wait.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch >= 0 && inotify_add_watch(watch, logPath_.c_str(), IN_MODIFY) < 0) {
        ::close(watch);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool met = ready(log());
    while (!met && watch >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd changed{watch, POLLIN, 0};
        if (poll(&changed, 1, static_cast<int>(left.count())) > 0) {
            char events[4096];
            while (read(watch, events, sizeof events) > 0) {
            }
        }
        met = ready(log());
    }
    if (watch >= 0) ::close(watch);
    return met;
}

bool ServerProcess::start() {
    std::vector<std::string> argv = program_;
    if (argv.empty()) argv = {GRIDLARK_SERVER_BIN, "--port", "0", "--bind", "127.0.0.1", "--data-dir", dataDir_};
    argv.insert(argv.end(), args_.begin(), args_.end());
    std::ofstream(logPath_, std::ios::trunc).close();
    pid_ = fork();
    if (pid_ == 0) {
        FILE* f = std::fopen(logPath_.c_str(), "w");
        if (f) dup2(fileno(f), 2);
        for (const std::string& e : env_) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    for (int i = 0; i < 1000; ++i) {
        std::string text = log();
        auto at = text.find("listening on ");
        auto end = at == std::string::npos ? at : text.find('\n', at);
        if (end != std::string::npos) {
            port_ = std::atoi(text.c_str() + text.rfind(':', end) + 1);
            if (auto ws = text.find("WebSocket on "); ws != std::string::npos && ws < at)
                wsPort_ = std::atoi(text.c_str() + text.rfind(':', text.find('\n', ws)) + 1);
            return port_ > 0;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            startStatus_ = status;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void ServerProcess::terminate() {
    if (pid_ > 0) kill(pid_, SIGTERM);
}

std::optional<int> ServerProcess::exited(int timeoutMs) {
    if (pid_ <= 0 && startStatus_) return startStatus_;
    for (int waited = 0; pid_ > 0 && waited <= timeoutMs; waited += 10) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

int ServerProcess::stop() {
    if (pid_ <= 0) return -1;
    // SIGINT: the room server stops at once (SIGTERM would let running games finish first);
    // the other programs stop on either.
    kill(pid_, program_.empty() ? SIGINT : SIGTERM);
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill9();
    return -1;
}

void ServerProcess::kill9() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace servertest
