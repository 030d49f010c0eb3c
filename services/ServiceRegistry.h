// The services a shell provides. The shell registers its implementations once, before the app
// launches; every getInstance() then hands them out, or a test's setInstance() fake first.
#pragma once

namespace services {

class Social;
class Share;
class Adverts;
class Leaderboard;

// Not owned: they live as long as the process.
struct ServiceSet {
    Social* social = nullptr;
    Share* share = nullptr;
    Adverts* adverts = nullptr;
    Leaderboard* leaderboard = nullptr;
};

void registerServices(const ServiceSet& provided);

}  // namespace services
