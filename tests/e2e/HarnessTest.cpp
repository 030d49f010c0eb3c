// The harness itself: the server says where it listens, copies start with their own settings
// folders and end when told, and a copy that never ends is killed at its deadline.
#include <gtest/gtest.h>

#include "Fleet.h"

namespace e2e {
namespace {

TEST(Harness, ServerListensOnAFreeLoopbackPort) {
    RoomServer server(2);
    ASSERT_TRUE(server.ok());
    EXPECT_GT(server.port(), 0);
    EXPECT_NE(server.port(), 3000);
}

TEST(Harness, TwoCopiesRunWithTheirOwnSettingsAndQuit) {
    RoomServer server(2);
    ASSERT_TRUE(server.ok());
    TempDir a, b;
    Device first(server, {"Ana", 0, 2}, a.path());
    Device second(server, {"Ben", 1, 4}, b.path());
    first.send("wait 1.5");
    second.send("wait 1.5");
    EXPECT_EQ(first.quit(20s), 0) << first.log();
    EXPECT_EQ(second.quit(20s), 0) << second.log();
    EXPECT_EQ(first.settings()["playername"], "Ana");
    EXPECT_EQ(second.settings()["playername"], "Ben");
    EXPECT_EQ(first.intSetting("maximamPlayer"), 2);
    EXPECT_EQ(second.intSetting("maximamPlayer"), 4);
    EXPECT_EQ(second.intSetting("goldenroom"), 1);
    EXPECT_EQ(first.intSetting("serverport"), server.port());
}

TEST(Harness, AProcessThatDoesNotEndIsKilledAtItsDeadline) {
    ChildProcess sleeper("/bin/sleep", {"30"});
    ASSERT_TRUE(sleeper.started());
    const auto start = Clock::now();
    EXPECT_EQ(sleeper.finish(200ms), -1);
    EXPECT_LT(Clock::now() - start, 5s);
}

TEST(Harness, ConsecutiveWaitsFindConsecutiveLines) {
    ChildProcess echo("/bin/sh", {"-c", "echo one >&2; echo two >&2; echo one >&2"});
    EXPECT_TRUE(echo.waitForError("one", 5s));
    EXPECT_TRUE(echo.waitForError("two", 5s));
    EXPECT_TRUE(echo.waitForError("one", 5s));
    EXPECT_FALSE(echo.waitForError("one", 200ms));
    EXPECT_EQ(echo.finish(5s), 0);
}

}  // namespace
}  // namespace e2e
