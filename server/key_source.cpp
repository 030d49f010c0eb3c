#include "server/key_source.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace gridlark::server {

std::optional<std::string> loadKey(const std::optional<std::string>& file, const char* envName, const char* what,
                                   std::string& error) {
    if (file) {
        std::ifstream in(*file, std::ios::binary);
        if (!in) {
            error = std::string("cannot read the ") + what + " file " + *file;
            return std::nullopt;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        std::string key = ss.str();
        while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
        return key;
    }
    if (const char* env = std::getenv(envName); env && *env) return std::string(env);
    return std::nullopt;
}

}  // namespace gridlark::server
