// The command lines of the server and the look-up: a table of options, each with the form its
// value takes (told with its errors, so each error names its own option's forms), --help and
// --version, and an unknown option named as such.
#pragma once
#include "server/version.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace gridlark::server {

template <typename Config>
struct Option {
    const char* name;
    const char* want;
    std::function<bool(const std::string&, Config&)> set;  // false: a value it refuses
    bool secretValue = false;  // a URL may hold a password: its errors never repeat the value
};

// Applies argv to `config`; false with `message` and `exitCode` (0 for --help and --version,
// 2 for a usage error) set when the program should stop. `given` gets each option seen.
template <typename Config>
bool applyOptions(int argc, char** argv, const std::vector<Option<Config>>& options, const char* program,
                  const std::string& usage, Config& config, std::string& message, int& exitCode,
                  std::set<std::string>* given = nullptr) {
    exitCode = 2;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            message = arg == "--version" ? versionText(program) : usage;
            exitCode = 0;
            return false;
        }
        const Option<Config>* option = nullptr;
        for (const Option<Config>& o : options)
            if (arg == o.name) option = &o;
        if (!option) {
            message = "unknown option " + arg + " (--help lists them)\n";
            return false;
        }
        if (i + 1 >= argc) {
            message = "missing value for " + arg + " (want " + option->want + ")\n";
            return false;
        }
        const std::string value = argv[++i];
        if (!option->set(value, config)) {
            message = "bad value for " + arg + (option->secretValue ? "" : ": " + value) + " (want " + option->want + ")\n";
            return false;
        }
        if (given) given->insert(arg);
    }
    return true;
}

}  // namespace gridlark::server
