// The desktop implementations, one each for the whole process, and their registration by the
// shells that use them.
#include "services/ServiceRegistry.h"
#include "services/desktop/DesktopServices.h"

namespace services {

DesktopSocial& desktopSocial() {
    static auto* s = new DesktopSocial();  // lives to the end of the process, with the nodes it shows
    return *s;
}
DesktopShare& desktopShare() {
    static auto* s = new DesktopShare();  // lives to the end of the process, with the nodes it shows
    return *s;
}
DesktopAdverts& desktopAdverts() {
    static auto* s = new DesktopAdverts();  // lives to the end of the process, with the nodes it shows
    return *s;
}
DesktopLeaderboard& desktopLeaderboard() {
    static auto* s = new DesktopLeaderboard();  // lives to the end of the process, with the nodes it shows
    return *s;
}

void useDesktopServices() {
    registerServices({&desktopSocial(), &desktopShare(), &desktopAdverts(), &desktopLeaderboard()});
}

}  // namespace services
