#include "kit/ActivityStandIn.h"

#include <random>

#include "kit/SettingsKeys.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#ifndef GRIDLARK_VERSION
#define GRIDLARK_VERSION ""
#endif

namespace gridlark::activity {
namespace {

bool openedFromNotification = false;

std::string dataPath(const std::string& name) { return engine::FileUtils::getInstance()->getWritablePath() + name; }

bool isHexToken(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string newToken() {
    std::random_device device;
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 32; ++i) token += digits[device() % 16];
    return token;
}

// One line per reminder: newlines and backslashes in the text are escaped.
std::string escapeLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

}  // namespace

void setOpenedFromNotification(bool opened) { openedFromNotification = opened; }

std::string versionName() { return GRIDLARK_VERSION; }

std::string deviceToken() {
    auto* files = engine::FileUtils::getInstance();
    std::string path = dataPath(kDeviceTokenFile);
    std::string stored = files->getStringFromFile(path);
    while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
    if (isHexToken(stored)) return stored;
    std::string token = newToken();
    engine::FileUtils::createDirectory(files->getWritablePath());
    if (!engine::FileUtils::writeStringToFile(token + "\n", path))
        engine::log("Device token could not be saved in %s", path.c_str());
    return token;
}

std::string createAppDir() {
    std::string dir = dataPath(kShareFolder);
    if (!engine::FileUtils::createDirectory(dir)) {
        engine::log("createAppDir: cannot create %s", dir.c_str());
        return "";
    }
    return dir;
}

bool openThroughNotification() {
    bool opened = openedFromNotification;
    openedFromNotification = false;
    return opened;
}

bool isConnectionTypeFast() { return engine::UserDefault::getInstance()->getBoolForKey(SettingsKeys::connectionfast.name,
                                                          SettingsKeys::connectionfast.fallback); }

void showLocalNotification(const std::string& text, int a, int b) {
    auto* files = engine::FileUtils::getInstance();
    std::string path = dataPath(kNotificationFile);
    std::string log = files->getStringFromFile(path);
    log += std::to_string(a) + " " + std::to_string(b) + " " + escapeLine(text) + "\n";
    engine::FileUtils::createDirectory(files->getWritablePath());
    if (!engine::FileUtils::writeStringToFile(log, path))
        engine::log("Local notification could not be recorded in %s", path.c_str());
    engine::log("Local notification scheduled: \"%s\" (%d, %d)", text.c_str(), a, b);
}

}  // namespace gridlark::activity
