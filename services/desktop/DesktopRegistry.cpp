// The desktop implementations, one each for the whole process, and their registration by the
// shells that use them.
#include "services/ServiceRegistry.h"
#include "services/desktop/DesktopServices.h"

namespace services {

namespace {
// One of each for the whole process: it lives to the end, with the nodes it shows.
template <class Service>
Service& theOne() {
    static auto* service = new Service();
    return *service;
}
}  // namespace

DesktopSocial& desktopSocial() { return theOne<DesktopSocial>(); }
DesktopShare& desktopShare() { return theOne<DesktopShare>(); }
DesktopAdverts& desktopAdverts() { return theOne<DesktopAdverts>(); }
DesktopLeaderboard& desktopLeaderboard() { return theOne<DesktopLeaderboard>(); }

void useDesktopServices() {
    registerServices({&desktopSocial(), &desktopShare(), &desktopAdverts(), &desktopLeaderboard()});
}

}  // namespace services
