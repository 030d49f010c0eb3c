#include "desktop/Shell.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/SettingsKeys.h"
#include "desktop/AppShortcuts.h"
#include "kit/ActivityStandIn.h"
#include "desktop/ScriptRunner.h"
#include "desktop/SettingsPrinter.h"
#include "desktop/TestEventFile.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace gridlark {
namespace {

// A folder that cannot be made (a file in its place, no rights) does not stop the game: it runs,
// keeps nothing, and tells the player so on screen as well as here.
bool prepareDataFolder(const Options& o) {
    if (!engine::FileUtils::createDirectory(o.dataDir))
        std::fprintf(stderr, "gridlark: cannot create the data folder %s; nothing will be saved\n", o.dataDir.c_str());
    engine::UserDefault::setDataFolder(o.dataDir);
    return true;
}

// The address stays a setting, so later runs keep using the server last chosen.
void applyServerOverride(const Options& o) {
    auto* settings = engine::UserDefault::getInstance();
    if (!o.tlsCaFile.empty()) settings->setStringForKey(SettingsKeys::servercafile.name, o.tlsCaFile);
    // The address and whether it speaks TLS go together: a new address without --tls is plain.
    if (o.tls) settings->setBoolForKey(SettingsKeys::servertls.name, true);
    else if (!o.serverHost.empty() || !o.lookupUrl.empty()) settings->deleteValueForKey(SettingsKeys::servertls.name);
    if (o.lookupUrl == "none") settings->deleteValueForKey(SettingsKeys::lookupurl.name);
    else if (!o.lookupUrl.empty()) settings->setStringForKey(SettingsKeys::lookupurl.name, o.lookupUrl);
    if (o.serverHost.empty()) return;
    settings->setStringForKey(SettingsKeys::serverhost.name, o.serverHost);
    if (o.serverPort) settings->setIntegerForKey(SettingsKeys::serverport.name, o.serverPort);
    else settings->deleteValueForKey(SettingsKeys::serverport.name);
}

// The look-up's API key and the login signature key go from a file (or the environment) into
// memory, never into the settings file, and never onto the command line where process listings
// show them. False (with a message) when the file named cannot be read or is empty.
bool applyKey(const std::string& file, const char* variable, const char* what, void (*use)(const std::string&)) {
    if (file.empty()) {
        const char* env = std::getenv(variable);
        if (env) use(env);
        return true;
    }
    // Only a regular file: reading a folder or a device would fail part-way or never end.
    std::string key;
    std::error_code error;
    bool read = std::filesystem::is_regular_file(file, error);
    if (read) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        read = in.is_open() && !in.bad();
        key = text.str();
    }
    if (!read) {
        std::fprintf(stderr, "gridlark: cannot read the %s file %s\n", what, file.c_str());
        return false;
    }
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    if (key.empty()) {
        std::fprintf(stderr, "gridlark: the %s file %s is empty\n", what, file.c_str());
        return false;
    }
    use(key);
    return true;
}

bool applyKeys(const Options& o) {
    return applyKey(o.lookupKeyFile, "GRIDLARK_LOOKUP_API_KEY", "look-up key", useLookupKey) &&
           applyKey(o.loginSecretFile, "GRIDLARK_SERVER_SECRET", "login secret", useLoginSecret);
}

}  // namespace

int runShell(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const char* home = std::getenv("HOME");
    OptionsResult parsed = parseOptions(args, home ? home : "");
    if (!parsed.options) {
        std::fprintf(stderr, "gridlark: %s\n(gridlark --help lists the options)\n", parsed.error.c_str());
        return kExitBadInput;
    }
    const Options& o = *parsed.options;
    if (o.help) {
        std::fputs(usageText().c_str(), stdout);
        return kExitOk;
    }
    if (o.version) {
        std::printf("gridlark %s\n", GRIDLARK_VERSION);
        return kExitOk;
    }
    setCurrentOptions(o);
    if (!prepareDataFolder(o)) return kExitFailed;
    applyServerOverride(o);
    if (!applyKeys(o)) return kExitBadInput;
    if (o.printSettings) {
        std::fputs(formatSettings().c_str(), stdout);
        engine::UserDefault::destroyInstance();
        return kExitOk;
    }
    std::unique_ptr<TestEventFile> events;
    if (!o.eventsPath.empty()) {
        std::string error;
        events = TestEventFile::open(o.eventsPath, error);
        if (!events) {
            std::fprintf(stderr, "gridlark: %s\n", error.c_str());
            return kExitFailed;
        }
    }
    if (o.quiet) engine::setLogSink([](const std::string&) {});
    activity::setOpenedFromNotification(o.fromNotification);
    activity::registerMethods();
    return o.headless ? runHeadless(o) : runWindow(o);
}

}  // namespace gridlark
