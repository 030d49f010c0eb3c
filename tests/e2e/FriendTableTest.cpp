// A friend's table with copies of the real gridlark program started as a person starts them: one
// opens a table from the menu and gets a code, the friend types it and both play there, while a
// wrong code and a third player with the right one are told why they cannot sit down.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "Fleet.h"
#include "MatchPlay.h"
#include "match/MatchEvents.h"

namespace e2etest {
namespace {

using namespace std::chrono_literals;
namespace events = gridlark::events;

const std::string kShots = GRIDLARK_E2E_SHOTS;

DeviceOptions atTheSplash() {
    DeviceOptions o;
    o.realGame = true;
    o.fromMenu = true;
    return o;
}

// Through the login to the menu as a guest.
::testing::AssertionResult toTheMenu(Device& d) {
    d.send("expect-text Login with Guest timeout 15");
    d.send("tap-text Login with Guest");
    if (d.waitForEvent(events::kMenuShown, 30s)) {
        d.send("wait 0.6");  // the menu takes the screen on the frame after it is made
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no menu\n" << story(d);
}

void joinWithCode(Device& d, const std::string& code) {
    d.tap("joinFriendButton");
    d.send("wait 0.5");
    d.tap("friendCodeField");
    d.send("type " + code);
    d.tap("friendJoin");
}

class FriendTable : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(kShots); }
    TempDir dirs[4];
};

TEST_F(FriendTable, AFriendJoinsByTheCodeAndOthersAreToldWhyNot) {
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    Device host(server, atTheSplash(), dirs[0].path());
    ASSERT_TRUE(toTheMenu(host));
    host.tap("playFriendButton");
    host.send("wait 0.5");
    host.tap("friendFee2000");
    std::optional<Event> opened = host.waitForEvent(events::kFriendTableOpened, 30s);
    ASSERT_TRUE(opened) << story(host);
    const std::string code = opened->text("code");
    ASSERT_EQ(code.size(), 6u) << code;
    EXPECT_EQ(opened->number("fee"), 2000);
    host.send("wait 1");
    host.shot(kShots + "/friend-table-code.png");

    // A wrong code: said so, and nobody is seated.
    Device stranger(server, atTheSplash(), dirs[1].path());
    ASSERT_TRUE(toTheMenu(stranger));
    joinWithCode(stranger, "QQQQ22");
    ASSERT_TRUE(stranger.waitForEvent(events::kFriendTableRefused, 30s, {{"full", "0"}})) << story(stranger);
    stranger.send("expect-text No table has the code QQQQ22. timeout 5");
    stranger.shot(kShots + "/friend-table-wrong-code.png");

    // The friend types the code (in lower case, with a space) and both start at the 2000 table.
    Device friendCopy(server, atTheSplash(), dirs[2].path());
    ASSERT_TRUE(toTheMenu(friendCopy));
    std::string typed = code;
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    joinWithCode(friendCopy, typed.substr(0, 3) + " " + typed.substr(3));
    ASSERT_TRUE(startedAndPaid(host, 2000)) << story(host);
    ASSERT_TRUE(startedAndPaid(friendCopy, 2000)) << story(friendCopy);

    // A third with the right code finds the table full.
    Device third(server, atTheSplash(), dirs[3].path());
    ASSERT_TRUE(toTheMenu(third));
    joinWithCode(third, code);
    ASSERT_TRUE(third.waitForEvent(events::kFriendTableRefused, 30s, {{"full", "1"}})) << story(third);
    third.send("expect-text That table is full. timeout 5");
    for (Device* d : {&host, &friendCopy, &stranger, &third}) EXPECT_EQ(d->quit(), 0) << story(*d);
}

}  // namespace
}  // namespace e2etest
