// Starts the real gridlark-server on an ephemeral loopback port for a test and
// stops it again; the data folder is a fresh temporary one unless given.
#pragma once
#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace servertest {

class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> extraArgs = {}, std::string dataDir = "",
                           std::vector<std::string> env = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Runs another program of the same shape (prints "listening on HOST:PORT" on standard
    // error, stops on SIGTERM) with these leading arguments instead of the room server's.
    void setProgram(std::vector<std::string> argvPrefix) { program_ = std::move(argvPrefix); }

    bool start();                // false when it did not report "listening on" in time
    int stop();                  // stops it at once, then waits; the wait status (-1 when not running)
    void terminate();            // SIGTERM: the room server drains
    std::optional<int> exited(int timeoutMs);  // its wait status once it ended within the time (or before)
    void kill9();                // SIGKILL, as a crash would
    int port() const { return port_; }
    int wsPort() const { return wsPort_; }  // with --ws-port: the WebSocket port it listens on
    pid_t pid() const { return child_ ? child_->pid() : -1; }
    const std::string& dataDir() const { return dataDir_; }
    std::string log() const;     // everything it wrote to standard error
    // Waits until `ready` holds for the log, reading it again each time the server writes to it;
    // false when it does not within the time, or once the server has ended without it.
    bool waitForLog(const std::function<bool(const std::string&)>& ready, int timeoutMs = 10000) const;
    // The same until the log holds `text` at least `times` times.
    bool waitForLogText(const std::string& text, size_t times = 1, int timeoutMs = 5000) const;

private:
    std::vector<std::string> program_;
    std::vector<std::string> args_;
    std::vector<std::string> env_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::string logPath_;
    std::unique_ptr<commontest::ChildProcess> child_;  // its standard streams go to the log
    int port_ = 0;
    int wsPort_ = 0;
};

// True in a sanitizer build, whose runtime makes memory figures meaningless and needs file
// descriptors of its own.
inline bool underSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

}  // namespace servertest
