// What getInstance() hands out: a test's fake first, else what the shell registered; a build
// whose shell registered nothing stops with the service's name.
#include <gtest/gtest.h>

#include "services/Adverts.h"
#include "services/Leaderboard.h"
#include "services/ServiceRegistry.h"
#include "services/Social.h"
#include "services/desktop/DesktopServices.h"
#include "tests/services/ServiceFakes.h"

namespace {

using services::Adverts;
using services::Leaderboard;
using services::Social;

TEST(ServiceRegistry, AFakeComesFirstAndTheShellsImplementationAfterIt) {
    services::useDesktopServices();
    servicestest::SilentSocial social;
    servicestest::RecordingAdverts adverts;
    EXPECT_EQ(Social::getInstance(), &services::desktopSocial());
    Social::setInstance(&social);
    Adverts::setInstance(&adverts);
    EXPECT_EQ(Social::getInstance(), &social);
    EXPECT_EQ(Adverts::getInstance(), &adverts);
    EXPECT_EQ(Leaderboard::getInstance(), &services::desktopLeaderboard()) << "a fake replaces its service only";
    Social::setInstance(nullptr);
    Adverts::setInstance(nullptr);
    EXPECT_EQ(Social::getInstance(), &services::desktopSocial());
    EXPECT_EQ(Adverts::getInstance(), &services::desktopAdverts());
}

TEST(ServiceRegistryDeathTest, NothingRegisteredStopsWithTheServicesName) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            services::registerServices({});
            Social::getInstance();
        },
        "the shell registered no social implementation");
    EXPECT_DEATH(
        {
            services::registerServices({&services::desktopSocial(), nullptr, nullptr, nullptr});
            Leaderboard::getInstance();
        },
        "the shell registered no leaderboard implementation");
}

}  // namespace
