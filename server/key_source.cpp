#include "server/key_source.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gridlark::server {

namespace {
// A key file that gives no key is a mistake in the set-up: starting with the empty key would
// accept anyone, so each of these stops the start. The message names the file, never its text.
std::optional<std::string> readKeyFile(const std::string& path, const char* what, std::string& error) {
    const std::string named = std::string("the ") + what + " file " + path;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = named + " is a directory";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    if (in) ss << in.rdbuf();
    if (!in || in.bad()) {
        error = "cannot read " + named;
        return std::nullopt;
    }
    std::string key = ss.str();
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    if (key.empty()) {
        error = named + " is empty";
        return std::nullopt;
    }
    return key;
}
}  // namespace

std::optional<std::string> loadKey(const std::optional<std::string>& file, const char* envName, const char* what,
                                   std::string& error) {
    if (file) return readKeyFile(*file, what, error);
    if (const char* env = std::getenv(envName); env && *env) return std::string(env);
    return std::nullopt;
}

std::vector<std::string> loadKeyList(const std::optional<std::string>& file, const char* envName, const char* what,
                                     std::string& error) {
    std::optional<std::string> text = loadKey(file, envName, what, error);
    std::vector<std::string> keys;
    if (!text) return keys;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) keys.push_back(line);
    }
    if (keys.empty() && file) error = std::string("the ") + what + " file " + *file + " is empty";
    return keys;
}

}  // namespace gridlark::server
