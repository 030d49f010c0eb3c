// The room server killed in the middle of a game and started again on its data: each copy of
// the real game that paid is told "The game could not finish; your entry fee of 1000 chips was
// returned." and holds the chips again, once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "Fleet.h"
#include "MatchPlay.h"
#include "match/MatchEvents.h"

namespace e2etest {
namespace {

using namespace std::chrono_literals;

namespace events = gridlark::events;

const std::string kShots = GRIDLARK_E2E_SHOTS;

DeviceOptions realCopy(const std::string& name) {
    DeviceOptions o;
    o.name = name;
    o.realGame = true;  // the 1000-chip table, two seats
    return o;
}

int count(Device& d, const char* name) {
    int n = 0;
    for (const Event& e : d.events().all()) n += e.name == name;
    return n;
}

TEST(FeeRefund, EachCopyThatPaidForAGameTheServerCouldNotFinishGetsItsFeeBackOnce) {
    std::filesystem::create_directories(kShots);
    TempDir data, dirs[2];
    const std::vector<std::string> onData{"--data-dir", data.path()};
    auto server = std::make_unique<RoomServer>(20, "127.0.0.1", 0, onData);
    ASSERT_TRUE(server->ok());
    const int port = server->port();
    Device ana(port, realCopy("Ana"), dirs[0].path());
    ASSERT_TRUE(ana.waitForEvent(events::kRoomJoined, 30s)) << story(ana);
    Device ben(port, realCopy("Ben"), dirs[1].path());
    // The start notice goes out once the start's commit (who paid) is in.
    ASSERT_TRUE(startedAndPaid(ana, 1000)) << story(ana);
    ASSERT_TRUE(startedAndPaid(ben, 1000)) << story(ben);

    server->stop();  // kill -9
    RoomServer again(20, "127.0.0.1", port, onData);
    ASSERT_TRUE(again.ok()) << "the port was not free again";
    for (Device* d : {&ana, &ben})
        EXPECT_TRUE(d->waitForEvent(events::kFeeRefunded, 60s, {{"amount", "1000"}})) << story(*d);
    ana.shot(kShots + "/fee-refunded-ana.png");
    EXPECT_EQ(ana.quit(), 0);
    EXPECT_EQ(ben.quit(), 0);
    for (Device* d : {&ana, &ben}) {
        EXPECT_EQ(count(*d, events::kFeeRefunded), 1) << story(*d);
        // Any game they started again after the refund took its own fee.
        EXPECT_EQ(d->intSetting("availablechips"), 50000 - 1000 * count(*d, events::kFeePaid) + 1000) << story(*d);
    }

    // Ana's next start: nothing more comes back.
    const int chips = ana.intSetting("availablechips");
    Device later(port, realCopy("Ana"), dirs[0].path());
    ASSERT_TRUE(later.waitForEvent(events::kRoomJoined, 30s)) << story(later);
    EXPECT_EQ(later.quit(), 0);
    EXPECT_EQ(count(later, events::kFeeRefunded), 0) << "the fee came back twice\n" << story(later);
    EXPECT_EQ(later.intSetting("availablechips"), chips);
}

}  // namespace
}  // namespace e2etest
