/*
 * Holds the one set of options the desktop services share and fills a few of them from a text
 * file. The loader changes just the fields whose keys appear, so the others keep their earlier
 * values, and a repeated key takes its last value.
 */
#include "services/desktop/DesktopConfig.h"

#include <fstream>
#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace services {

DesktopConfig& DesktopConfig::get() {
    static DesktopConfig config;
    return config;
}

std::string DesktopConfig::folder() const {
    std::string f = dataFolder.empty() ? engine::FileUtils::getInstance()->getWritablePath() : dataFolder;
    if (!f.empty() && f.back() != '/') f += '/';
    return f;
}

std::optional<SocialProfile> parseProfile(const std::string& text) {
    std::vector<std::string> fields;
    std::stringstream in(text);
    std::string field;
    while (std::getline(in, field, '|')) fields.push_back(field);
    // Makes the five reads below valid for any input: "7|Ann" gains three empty fields, empty text
    // gains five, and fields past the fifth are dropped.
    fields.resize(5);
    if (fields[0].empty()) return std::nullopt;
    return SocialProfile{fields[0], fields[1], fields[2], fields[3], fields[4]};
}

bool loadDesktopConfigFile(const std::string& path, DesktopConfig& config) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        auto eq = line.find('=');
        // Without '=' the whole line becomes the key and the value is empty. Nothing is trimmed,
        // so a space before '=' makes the key unknown.
        std::string key = line.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : line.substr(eq + 1);
        if (key == "social.profile") {
            // A value with an empty id clears a profile set earlier.
            config.socialProfile = parseProfile(value);
        } else if (key == "adverts.reward") {
            config.rewardAmount = std::atof(value.c_str());
        } else if (key == "adverts.fail") {
            config.failAdvertLoading = value == "1" || value == "true";
        } else {
            engine::log("services config %s:%d: unknown key \"%s\" ignored", path.c_str(), number, key.c_str());
        }
    }
    return true;
}

}  // namespace services
