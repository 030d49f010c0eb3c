#include "server_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace servertest {
namespace {

using std::chrono::milliseconds;

// The port a "NAME on HOST:PORT" line names, 0 while the line is not complete.
int portOnLine(const std::string& text, size_t at) {
    if (at == std::string::npos) return 0;
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) return 0;
    return std::atoi(text.c_str() + text.rfind(':', end) + 1);
}

}  // namespace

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
        // The error_code overload keeps a failed removal from throwing out of the destructor.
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
    const auto deadline = std::chrono::steady_clock::now() + milliseconds(timeoutMs);
    bool met = ready(log());
    bool ended = !child_ || child_->pid() < 0;
    while (!met && !ended && watch >= 0) {
        auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        const int exitFd = child_->exitFd();
        if (exitFd < 0) left = std::min<long long>(left, 100);  // no pidfd: look at the process now and then
        pollfd changed[2] = {{watch, POLLIN, 0}, {exitFd, POLLIN, 0}};
        if (poll(changed, 2, static_cast<int>(left)) > 0 && (changed[0].revents & POLLIN)) {
            char events[4096];
            while (read(watch, events, sizeof events) > 0) {
            }
        }
        // An ended server writes no more: one last look at what it wrote, then no more waiting.
        ended = child_->waitForExit(milliseconds(0)).has_value();
        met = ready(log());
    }
    if (watch >= 0) ::close(watch);
    return met;
}

bool ServerProcess::waitForLogText(const std::string& text, size_t times, int timeoutMs) const {
    return waitForLog(
        [&](const std::string& log) {
            size_t seen = 0;
            for (size_t at = log.find(text); at != std::string::npos && seen < times; at = log.find(text, at + 1)) ++seen;
            return seen >= times;
        },
        timeoutMs);
}

bool ServerProcess::start() {
    std::vector<std::string> argv = program_;
    if (argv.empty()) argv = {GRIDLARK_SERVER_BIN, "--port", "0", "--bind", "127.0.0.1", "--data-dir", dataDir_};
    argv.insert(argv.end(), args_.begin(), args_.end());
    std::ofstream(logPath_, std::ios::trunc).close();
    commontest::ChildOptions options;
    options.env = env_;
    options.logFile = logPath_;
    child_.reset();  // a restart: the one before is gone first
    child_ = std::make_unique<commontest::ChildProcess>(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()),
                                                       options);
    if (!child_->started()) return false;
    const auto listening = [](const std::string& text) { return portOnLine(text, text.find("listening on ")) > 0; };
    if (!waitForLog(listening, 10000)) return false;
    const std::string text = log();
    const size_t at = text.find("listening on ");
    port_ = portOnLine(text, at);
    if (const size_t ws = text.find("WebSocket on "); ws < at) wsPort_ = portOnLine(text, ws);
    return port_ > 0;
}

void ServerProcess::terminate() {
    if (pid() > 0) child_->sendSignal(SIGTERM);
}

std::optional<int> ServerProcess::exited(int timeoutMs) {
    if (!child_) return std::nullopt;
    return child_->waitForExit(milliseconds(timeoutMs));
}

int ServerProcess::stop() {
    if (pid() <= 0) return -1;
    // SIGINT: the room server stops at once (SIGTERM would let running games finish first);
    // the other programs stop on either.
    child_->sendSignal(program_.empty() ? SIGINT : SIGTERM);
    if (std::optional<int> status = child_->waitForExit(milliseconds(5000))) return *status;
    kill9();
    return -1;
}

void ServerProcess::kill9() {
    if (child_) child_->kill();
}

}  // namespace servertest
