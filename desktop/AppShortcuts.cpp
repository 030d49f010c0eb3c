#include "desktop/AppShortcuts.h"

#include <cstdio>

#include "app/AppDelegate.h"
#include "kit/LookupKey.h"
#include "engine/Director.h"
#include "engine/UserDefault.h"
#include "services/desktop/DesktopConfig.h"
#include "services/desktop/DesktopServices.h"

namespace gridlark {

void configureServices(const Options& o) {
    services::useDesktopServices();
    services::DesktopConfig& config = services::DesktopConfig::get();
    config.dataFolder = o.dataDir;
    std::string file = o.servicesConfig.empty() ? o.dataDir + "/services.conf" : o.servicesConfig;
    bool loaded = services::loadDesktopConfigFile(file, config);
    if (!loaded && !o.servicesConfig.empty())
        std::fprintf(stderr, "gridlark: cannot read the services settings %s\n", file.c_str());
    if (!o.socialProfile.empty()) config.socialProfile = services::parseProfile(o.socialProfile);

    // The app's "Exit" and the login scene's back key end the run through the director: the
    // room connection is closed (queued frames first) and the settings are on disk.
    engine::Director::getInstance()->setEndHandler([] {
        AppDelegate::closeRoomConnection();
        engine::UserDefault::getInstance()->flush();
    });
}

void useLookupKey(const std::string& key) { setLookupApiKey(key); }

void useLoginSecret(const std::string& key) { setLoginSecret(key); }

void openRequestedTable(const Options& o) {
    if (!o.table.empty()) AppDelegate::openTable(o.table, o.seats);
}

}  // namespace gridlark
