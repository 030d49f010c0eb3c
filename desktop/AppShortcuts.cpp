#include "desktop/AppShortcuts.h"

#include <cstdio>

#include "match/OpenTable.h"
#include "services/desktop/DesktopConfig.h"

namespace gridlark {

void configureServices(const Options& o) {
    services::DesktopConfig& config = services::DesktopConfig::get();
    config.dataFolder = o.dataDir;
    std::string file = o.servicesConfig.empty() ? o.dataDir + "/services.conf" : o.servicesConfig;
    bool loaded = services::loadDesktopConfigFile(file, config);
    if (!loaded && !o.servicesConfig.empty())
        std::fprintf(stderr, "gridlark: cannot read the services settings %s\n", file.c_str());
    if (!o.socialProfile.empty()) config.socialProfile = services::parseProfile(o.socialProfile);
}

void openRequestedTable(const Options& o) {
    if (o.table == "computer") openComputerTable();
}

}  // namespace gridlark
