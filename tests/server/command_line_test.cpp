// The command lines of the server and the look-up: --version, an unknown option named as
// such, each option's error telling that option's own forms (never a URL that may hold a
// password), IPv6 where an address is free, and an absolute default data folder.
#include "server/config.h"
#include "server/lookup/lookup_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using gridlark::server::defaultDataDir;
using gridlark::server::parseCommandLine;
using gridlark::server::ServerConfig;

namespace {

struct Parsed {
    bool ok = false;
    std::string message;
    int exitCode = -1;
};

template <typename Parse>
Parsed run(Parse parse, std::vector<std::string> args) {
    args.insert(args.begin(), "program");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Parsed p;
    p.ok = parse(static_cast<int>(argv.size()), argv.data(), p.message, p.exitCode).has_value();
    return p;
}

Parsed server(std::vector<std::string> args) { return run(parseCommandLine, std::move(args)); }
Parsed lookup(std::vector<std::string> args) { return run(gridlark::lookup::parseLookupCommandLine, std::move(args)); }

// Environment variables set for one test and put back after it.
class Env {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~Env() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct ErrorCase {
    std::vector<std::string> args;
    std::string said;     // the message holds this
    std::string notSaid;  // and never this ("" for nothing)
};

void expectErrors(Parsed (*parse)(std::vector<std::string>), const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        Parsed p = parse(c.args);
        EXPECT_FALSE(p.ok) << line;
        EXPECT_EQ(p.exitCode, 2) << line;
        EXPECT_NE(p.message.find(c.said), std::string::npos) << line << "-> " << p.message;
        if (!c.notSaid.empty()) {
            EXPECT_EQ(p.message.find(c.notSaid), std::string::npos) << line << "-> " << p.message;
        }
    }
}

}  // namespace

TEST(CommandLineTest, VersionIsAnAnswerOfEveryProgram) {
    for (auto parse : {server, lookup}) {
        Parsed p = parse({"--version"});
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.exitCode, 0);
        EXPECT_NE(p.message.find(GRIDLARK_VERSION), std::string::npos) << p.message;
        EXPECT_EQ(p.message.find("missing value"), std::string::npos) << p.message;
    }
}

TEST(CommandLineTest, EachServerErrorNamesItsOwnOption) {
    expectErrors(server, {
        {{"--frobnicate"}, "unknown option --frobnicate", "missing value"},
        {{"--frobnicate", "3"}, "unknown option --frobnicate", ""},
        {{"--port"}, "missing value for --port (want N, 0 to 65535, or none)", ""},
        {{"--port", "70000"}, "bad value for --port: 70000 (want N, 0 to 65535, or none)", ""},
        {{"--tls-port", "70000"}, "bad value for --tls-port: 70000 (want N, 0 to 65535)", ""},
        {{"--tls-cert", "cert.pem"}, "--tls-cert and --tls-key go together", ""},
        {{"--port", "none"}, "--port none needs --tls-cert and --tls-key", ""},
        {{"--bind", "localhost"}, "bad value for --bind: localhost (want an IPv4 or IPv6 address", ""},
        {{"--cluster", "redis://:pw@host:6379"}, "bad value for --cluster (want redis://HOST:PORT)", "pw"},
        {{"--accounts", "mysql://u:pw@h/db"}, "bad value for --accounts (want postgresql://", "pw"},
        {{"--log-format", "xml"}, "bad value for --log-format: xml (want text or json)", ""},
        {{"--max-clients", "0"}, "bad value for --max-clients: 0 (want N, at least 1)", ""},
        {{"--request-rate", "-1"}, "bad value for --request-rate: -1 (want N a second, 0 for no limit)", ""},
        {{"--keepalive-floor", "100", "--keepalive-ceiling", "50"}, "--keepalive-ceiling is below --keepalive-floor", ""},
    });
}

TEST(CommandLineTest, EachLookupErrorNamesItsOwnOption) {
    expectErrors(lookup, {
        {{"--frobnicate"}, "unknown option --frobnicate", "missing value"},
        {{"--cluster"}, "missing value for --cluster (want redis://HOST:PORT)", ""},
        {{"--cluster", "redis://:pw@host:6379"}, "bad value for --cluster (want redis://HOST:PORT)", "pw"},
        {{"--cluster", "redis://127.0.0.1:6379", "--bind", "::1::1"}, "bad value for --bind: ::1::1", ""},
        {{"--cluster", "redis://127.0.0.1:6379", "--pool-window", "x"}, "(want seconds, 0 to 3600)", ""},
        {{"--port", "80"}, "--cluster redis://HOST:PORT is required", ""},
        {{"--cluster", "redis://127.0.0.1:6379", "--tls-key", "key.pem"}, "--tls-cert and --tls-key go together", ""},
    });
}

TEST(CommandLineTest, AddressesMayBeIpv6) {
    for (const char* address : {"::1", "::", "[::1]", "127.0.0.1", "0.0.0.0"}) {
        EXPECT_TRUE(server({"--bind", address, "--data-dir", "/tmp/x"}).ok) << address;
        EXPECT_TRUE(lookup({"--cluster", "redis://127.0.0.1:6379", "--bind", address}).ok) << address;
    }
}

TEST(CommandLineTest, TheDefaultDataFolderIsAbsolute) {
    struct Case {
        const char* state;
        const char* xdg;
        const char* home;
        std::string folder;
    };
    const Case cases[] = {
        {"/var/lib/gridlark-server", "/x", "/home/ann", "/var/lib/gridlark-server"},
        {"/var/lib/a:/var/lib/b", nullptr, nullptr, "/var/lib/a"},
        {nullptr, "/home/ann/state", "/home/ann", "/home/ann/state/gridlark-server"},
        {nullptr, "relative/state", "/home/ann", "/home/ann/.local/state/gridlark-server"},
        {"relative", nullptr, "/home/ann", "/home/ann/.local/state/gridlark-server"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        Env env;
        env.set("STATE_DIRECTORY", c.state);
        env.set("XDG_STATE_HOME", c.xdg);
        env.set("HOME", c.home);
        EXPECT_EQ(defaultDataDir(), c.folder) << (c.state ? c.state : "-") << " " << (c.xdg ? c.xdg : "-");
    }
    Env env;
    env.set("STATE_DIRECTORY", nullptr);
    env.set("XDG_STATE_HOME", nullptr);
    env.set("HOME", nullptr);
    Parsed none = server({});
    EXPECT_FALSE(none.ok);
    EXPECT_NE(none.message.find("--data-dir"), std::string::npos) << none.message;
    EXPECT_TRUE(server({"--data-dir", "/tmp/given"}).ok);
}
