// The instance each service interface hands out: the desktop implementation unless a test has
// installed its own.
#include "services/Adverts.h"
#include "services/Leaderboard.h"
#include "services/Share.h"
#include "services/Social.h"
#include "services/desktop/DesktopServices.h"

namespace services {
namespace {
Social* socialOverride = nullptr;
Share* shareOverride = nullptr;
Adverts* advertsOverride = nullptr;
Leaderboard* leaderboardOverride = nullptr;
}  // namespace

Social* Social::getInstance() { return socialOverride ? socialOverride : &desktopSocial(); }
void Social::setInstance(Social* s) { socialOverride = s; }
Share* Share::getInstance() { return shareOverride ? shareOverride : &desktopShare(); }
void Share::setInstance(Share* s) { shareOverride = s; }
Adverts* Adverts::getInstance() { return advertsOverride ? advertsOverride : &desktopAdverts(); }
void Adverts::setInstance(Adverts* a) { advertsOverride = a; }
Leaderboard* Leaderboard::getInstance() { return leaderboardOverride ? leaderboardOverride : &desktopLeaderboard(); }
void Leaderboard::setInstance(Leaderboard* l) { leaderboardOverride = l; }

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

}  // namespace services
