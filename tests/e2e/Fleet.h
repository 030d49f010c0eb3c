// The pieces of an end-to-end run: the reference room server on a free loopback port, headless
// game copies fed their scripts line by line, and their settings read back afterwards. Every
// wait has a deadline; everything still running is killed when its object goes away, and each
// run's folders are removed.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "EventStream.h"

namespace e2etest {

// A temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class RoomServer {
public:
    // Starts gridlark-server on 127.0.0.1, port 0, with the given turn time; false from ok() when
    // it did not say where it listens within 10 s.
    explicit RoomServer(int turnTimeSeconds, int idleTimeoutSeconds = 10);
    // An instance of a cluster: listening on `bind`:`port` (0: a free one) with extra options.
    RoomServer(int turnTimeSeconds, const std::string& bind, int port, const std::vector<std::string>& extra);
    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    ChildProcess& process() { return *process_; }
    void stop();  // SIGKILL, as a crash or a pulled cable would

private:
    TempDir data_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};

struct DeviceOptions {
    std::string name = "Player";  // the player's name on a first run
    int table = 0;                // "goldenroom" code
    int seats = 2;                // "maximamPlayer"
    std::string picture = "";     // "playerimage" on a first run; "" picks one from the name
    bool noLog = false;           // the copy drops its log lines: the test must do with its events
    // The real gridlark program, opened with --table FEE --seats N as a person would start it
    // (a guest's first run: name, picture and chips are the game's own; no e2e stand-in scenes).
    bool realGame = false;
    bool fromMenu = false;        // with realGame: started as a person starts it, at the splash (no --table)
    std::string lookupUrl = "";   // set: the host comes from this look-up (gridlark --lookup)
    std::string lookupKeyFile = "";  // set: the look-up's API key is read from this file
    std::string loginSecretFile = "";  // set: the login signature key is read from this file
    std::string serverHost = "127.0.0.1";  // given to --server with the port (an IPv6 one in brackets)
    bool tls = false;             // the game link is TLS (gridlark --tls)
    std::string tlsCaFile = "";   // set: the authorities the server's certificate must chain to
};

// One headless copy of the game at an online table, with its own settings folder.
class Device {
public:
    Device(const RoomServer& server, const DeviceOptions& options, const std::string& dataDir)
        : Device(server.port(), options, dataDir) {}
    // A copy pointed at any loopback port (a stand-in that never answers, or nothing at all).
    Device(int port, const DeviceOptions& options, const std::string& dataDir);
    ~Device();

    void send(const std::string& scriptLine);  // one script command; a newline is added
    void tap(const std::string& nodeName) { send("tap-node " + nodeName); }
    void shot(const std::string& file) { send("shot " + file); }
    // The copy's test events (match/MatchEvents.h), waited on in order.
    std::optional<Event> waitForEvent(const std::string& name, std::chrono::milliseconds timeout,
                                      const FieldValues& want = {}) {
        return events_.waitFor(name, timeout, want);
    }
    EventStream& events() { return events_; }
    // The log, for a failure's message only: tests wait on events, never on log text.
    const std::string& log() const { return process_->errorText(); }

    // Ends the script (quit), waits for the exit; -1 when it had to be killed.
    int quit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    int status() const { return status_; }

    // The stored settings (key -> value) as `--print-settings` prints them; call after quit().
    std::map<std::string, std::string> settings() const;
    int intSetting(const std::string& key) const;
    const std::string& dataDir() const { return dataDir_; }

private:
    static std::vector<std::string> deviceArguments(int port, const DeviceOptions& options, const std::string& dataDir);

    std::string dataDir_;
    std::unique_ptr<ChildProcess> process_;
    EventStream events_;
    int status_ = -2;
};

// Paths of the programs under test, from the build.
std::string serverProgram();
std::string deviceProgram();
std::string gameProgram();

}  // namespace e2etest
