#include "Fleet.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

namespace e2etest {

using namespace std::chrono_literals;

std::string serverProgram() { return GRIDLARK_E2E_SERVER; }
std::string deviceProgram() { return GRIDLARK_E2E_DEVICE; }
std::string gameProgram() { return GRIDLARK_E2E_GAME; }

namespace {

// The fee of a "goldenroom" table code, as the menu offers them.
std::string feeOfTable(int code) {
    switch (code) {
        case 1: return "2000";
        case 3: return "10000";
        default: return "1000";
    }
}

}  // namespace

TempDir::TempDir() {
    char tmpl[] = "/tmp/gridlark-e2e-XXXXXX";
    if (char* made = mkdtemp(tmpl)) path_ = made;
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

RoomServer::RoomServer(int turnTimeSeconds, int idleTimeoutSeconds)
    : RoomServer(turnTimeSeconds, "127.0.0.1", 0, {"--idle-timeout", std::to_string(idleTimeoutSeconds)}) {}

RoomServer::RoomServer(int turnTimeSeconds, const std::string& bind, int port, const std::vector<std::string>& extra) {
    std::vector<std::string> args{"--bind", bind, "--port", std::to_string(port), "--data-dir", data_.path(),
                                  "--turn-time", std::to_string(turnTimeSeconds)};
    args.insert(args.end(), extra.begin(), extra.end());
    process_ = std::make_unique<ChildProcess>(serverProgram(), args);
    if (!process_->waitForError("listening on ", 10s)) return;
    process_->waitForError("\n", 2s);
    const std::string& log = process_->errorText();
    static const std::regex where("listening on (?:[0-9.]+|\\[[0-9a-f:]+\\]):([0-9]+)");
    std::smatch m;
    if (std::regex_search(log, m, where)) port_ = std::atoi(m[1].str().c_str());
}

void RoomServer::stop() { process_->kill(); }

// events_ is built from *process_, so process_ has to stay declared before it. deviceArguments
// runs before the object is complete and works from its parameters alone.
Device::Device(int port, const DeviceOptions& options, const std::string& dataDir)
    : dataDir_(dataDir),
      process_(std::make_unique<ChildProcess>(options.realGame ? gameProgram() : deviceProgram(),
                                              deviceArguments(port, options, dataDir))),
      events_(*process_) {}

std::vector<std::string> Device::deviceArguments(int port, const DeviceOptions& options, const std::string& dataDir) {
    // Each player gets a picture of its own, so screenshots tell the seats apart.
    unsigned sum = 0;
    for (char c : options.name) sum += static_cast<unsigned char>(c);
    const std::string picture =
        options.picture.empty() ? "gamePlayer" + std::to_string(2 + sum % 24) + ".png" : options.picture;
    const std::string server = (options.serverHost.find(':') != std::string::npos ? "[" + options.serverHost + "]"
                                                                                  : options.serverHost) +
                               ":" + std::to_string(port);
    std::vector<std::string> args;
    if (options.realGame) {  // the real program logs as it always does
        args = {"--table", feeOfTable(options.table), "--seats", std::to_string(options.seats), "--headless",
                "--realtime", "--data-dir", dataDir, "--server", server, "--events", "-",
                "--script", "-"};
        if (options.fromMenu) args.erase(args.begin(), args.begin() + 4);  // no --table, no --seats
    } else {
        args = {"--e2e-table", std::to_string(options.table), "--e2e-seats",
                                  std::to_string(options.seats), "--e2e-name", options.name, "--e2e-picture", picture,
                                  "--headless", "--realtime", "--data-dir", dataDir, "--server", server,
                                  "--events", "-", "--script", "-"};
    }
    if (!options.lookupUrl.empty()) args.insert(args.end() - 4, {"--lookup", options.lookupUrl});
    if (!options.lookupKeyFile.empty()) args.insert(args.end() - 4, {"--lookup-key-file", options.lookupKeyFile});
    if (!options.loginSecretFile.empty())
        args.insert(args.end() - 4, {"--login-secret-file", options.loginSecretFile});
    if (options.tls) args.insert(args.end() - 4, "--tls");
    if (!options.tlsCaFile.empty()) args.insert(args.end() - 4, {"--tls-ca-file", options.tlsCaFile});
    if (options.noLog) args.insert(args.begin(), options.realGame ? "--quiet" : "--e2e-no-log");
    return args;
}

Device::~Device() { process_->kill(); }

void Device::send(const std::string& scriptLine) { process_->write(scriptLine + "\n"); }

int Device::quit(std::chrono::milliseconds timeout) {
    send("quit");
    status_ = process_->finish(timeout);
    return status_;
}

std::map<std::string, std::string> Device::settings() const {
    ChildProcess print(gameProgram(), {"--data-dir", dataDir_, "--print-settings"});
    print.finish(10s);
    std::map<std::string, std::string> out;
    std::istringstream lines(print.outputText());
    for (std::string line; std::getline(lines, line);) {
        const size_t a = line.find('\t');
        // A line is a key, a middle column that is dropped, and a value, parted by tabs; the value
        // may hold further tabs. A missing first tab carries npos over to b, so one test skips
        // both kinds of short line.
        const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos) continue;
        out[line.substr(0, a)] = line.substr(b + 1);
    }
    return out;
}

int Device::intSetting(const std::string& key) const {
    auto all = settings();
    auto it = all.find(key);
    // A missing key and a value that is not a number both give 0, so reading 0 does not prove that
    // the key was stored.
    return it == all.end() ? 0 : std::atoi(it->second.c_str());
}

}  // namespace e2etest
