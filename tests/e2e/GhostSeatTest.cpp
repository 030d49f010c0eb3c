// A player wins by walk-over and closes the app; within its recovery allowance newcomers choose
// the same table: they are not seated against the empty seat, and two who arrive a second apart
// meet in a room of their own, with copies of the real game.
#include <gtest/gtest.h>

#include <chrono>

#include "Fleet.h"
#include "MatchPlay.h"
#include "match/MatchEvents.h"

namespace e2etest {
namespace {

using namespace std::chrono_literals;

namespace events = gridlark::events;

DeviceOptions realCopy(const std::string& name) {
    DeviceOptions o;
    o.name = name;
    o.realGame = true;  // the 1000-chip table, two seats
    return o;
}

TEST(GhostSeat, NewcomersAreNotSeatedWithAPlayerWhoHasGone) {
    RoomServer server(15);
    ASSERT_TRUE(server.ok());
    TempDir dirs[4];
    std::string goneRoom;
    {
        Device ana(server, realCopy("Ana"), dirs[0].path());
        ASSERT_TRUE(ana.waitForEvent(events::kRoomJoined, 30s)) << story(ana);
        Device ben(server, realCopy("Ben"), dirs[1].path());
        ASSERT_TRUE(startedAndPaid(ana, 1000)) << story(ana);
        ASSERT_TRUE(startedAndPaid(ben, 1000)) << story(ben);
        ben.tap("back");
        ben.send("wait 0.3");  // the question pops in: leaving forfeits the fee
        ben.tap("leave-yes");
        ASSERT_TRUE(ana.waitForEvent(events::kGameOver, 20s)) << story(ana);
        EXPECT_EQ(ben.quit(), 0);
        EXPECT_EQ(ana.quit(), 0);  // the app closed: the server keeps her seat for her recovery allowance
        goneRoom = ana.settings()["roomid"];
        ASSERT_FALSE(goneRoom.empty());
    }
    Device cid(server, realCopy("Cid"), dirs[2].path());
    ASSERT_TRUE(cid.waitForEvent(events::kRoomJoined, 30s)) << story(cid);
    Device dan(server, realCopy("Dan"), dirs[3].path());
    EXPECT_TRUE(startedAndPaid(cid, 1000)) << story(cid);
    EXPECT_TRUE(startedAndPaid(dan, 1000)) << story(dan);
    EXPECT_EQ(cid.quit(), 0);
    EXPECT_EQ(dan.quit(), 0);
    EXPECT_NE(cid.settings()["roomid"], goneRoom) << "seated against the empty seat of a player who has gone";
    EXPECT_EQ(cid.settings()["roomid"], dan.settings()["roomid"]) << "the newcomers did not meet";
    EXPECT_TRUE(cid.settings()["virtualplayerId"].empty()) << "nobody asked for a system player";
}

}  // namespace
}  // namespace e2etest
