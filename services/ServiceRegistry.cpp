// The instance each service interface hands out: a test's fake when one is set, else the one the
// shell registered. A build whose shell registered none stops with the service's name instead
// of failing later on a null pointer.
#include "services/ServiceRegistry.h"

#include <cstdio>
#include <cstdlib>

#include "services/Adverts.h"
#include "services/Leaderboard.h"
#include "services/Share.h"
#include "services/Social.h"

namespace services {
namespace {
ServiceSet registered;
ServiceSet overrides;

template <class Service>
Service* handOut(Service* fake, Service* provided, const char* name) {
    if (fake != nullptr) return fake;
    if (provided == nullptr) {
        std::fprintf(stderr, "services: the shell registered no %s implementation\n", name);
        std::abort();
    }
    return provided;
}
}  // namespace

void registerServices(const ServiceSet& provided) { registered = provided; }

Social* Social::getInstance() { return handOut(overrides.social, registered.social, "social"); }
void Social::setInstance(Social* s) { overrides.social = s; }
Share* Share::getInstance() { return handOut(overrides.share, registered.share, "share"); }
void Share::setInstance(Share* s) { overrides.share = s; }
Adverts* Adverts::getInstance() { return handOut(overrides.adverts, registered.adverts, "adverts"); }
void Adverts::setInstance(Adverts* a) { overrides.adverts = a; }
Leaderboard* Leaderboard::getInstance() {
    return handOut(overrides.leaderboard, registered.leaderboard, "leaderboard");
}
void Leaderboard::setInstance(Leaderboard* l) { overrides.leaderboard = l; }

}  // namespace services
