// The harness itself: the server says where it listens, copies start with their own settings
// folders and end when told, a copy that never ends is killed at its deadline, and the copies'
// event lines are read as they come.
#include <gtest/gtest.h>

#include <chrono>

#include "Fleet.h"

namespace e2etest {
namespace {

using namespace std::chrono_literals;

TEST(Harness, ServerListensOnAFreeLoopbackPort) {
    RoomServer server(2);
    ASSERT_TRUE(server.ok());
    EXPECT_GT(server.port(), 0);
    EXPECT_NE(server.port(), 3000);
}

// One copy keeps the default table and seats, the other asks for table 1 and four seats, so a
// shared or mixed-up folder would show in the values read back. The folders are declared before
// the copies and so are removed after them.
TEST(Harness, TwoCopiesRunWithTheirOwnSettingsAndQuit) {
    RoomServer server(2);
    ASSERT_TRUE(server.ok());
    TempDir a, b;
    DeviceOptions one, other;
    one.realGame = other.realGame = true;
    other.table = 1;
    other.seats = 4;
    Device first(server, one, a.path());
    Device second(server, other, b.path());
    first.send("wait 1.5");
    second.send("wait 1.5");
    // Both copies were given their 1.5 s waits before either is told to quit, so they run side by
    // side.
    EXPECT_EQ(first.quit(20s), 0) << first.log();
    EXPECT_EQ(second.quit(20s), 0) << second.log();
    // settings() returns a fresh map, where [] gives an empty string for a missing key, so a name
    // that was never stored fails here as well.
    EXPECT_FALSE(first.settings()["playername"].empty());  // a guest's first run names the player
    EXPECT_FALSE(second.settings()["playername"].empty());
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
    // Far below the 30 s of the sleep, so passing means the process was not simply waited out.
    EXPECT_LT(Clock::now() - start, 5s);
}

TEST(Harness, ConsecutiveWaitsFindConsecutiveLines) {
    ChildProcess echo("/bin/sh", {"-c", "echo one >&2; echo two >&2; echo one >&2"});
    EXPECT_TRUE(echo.waitForError("one", 5s));
    EXPECT_TRUE(echo.waitForError("two", 5s));
    EXPECT_TRUE(echo.waitForError("one", 5s));
    // The output holds "one" twice and both have been matched by now, so a search that began again
    // at the start would wrongly succeed here.
    EXPECT_FALSE(echo.waitForError("one", 200ms));
    EXPECT_EQ(echo.finish(5s), 0);
}

// `name` and `fields` are compared only where `isEvent` is true; in the other cases they are
// fillers.
struct LineCase {
    const char* id;
    const char* line;
    bool isEvent;
    const char* name;
    FieldValues fields;
};

TEST(Harness, EventLinesAreReadAsTheShellWritesThem) {
    const LineCase cases[] = {
        {"numbers and text", R"({"event":"fee-paid","fields":{"amount":1000,"who":"Ana"}})", true, "fee-paid",
         {{"amount", "1000"}, {"who", "Ana"}}},
        {"negative and fractions", R"({"event":"x","fields":{"seat":-1,"half":0.5}})", true, "x",
         {{"seat", "-1"}, {"half", "0.5"}}},
        {"no fields", R"({"event":"reconnecting","fields":{}})", true, "reconnecting", {}},
        {"fields missing", R"({"event":"resynced"})", true, "resynced", {}},
        {"log text", "Deduct Point:- 1000", false, "", {}},
        {"no event name", R"({"fields":{"a":1}})", false, "", {}},
        {"name not a string", R"({"event":5})", false, "", {}},
        {"cut short", R"({"event":"fee-paid","fie)", false, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::optional<Event> e = EventStream::parse(c.line);
        // A mismatch ends the whole test here and leaves the later cases unrun; the trace above
        // names the case.
        ASSERT_EQ(e.has_value(), c.isEvent);
        if (!e) continue;
        EXPECT_EQ(e->name, c.name);
        EXPECT_EQ(e->fields, c.fields);
    }
}

TEST(Harness, EventWaitsTakeWholeLinesInOrderAndSkipWhatDoesNotMatch) {
    ChildProcess echo("/bin/cat", {});  // gives back what the test writes, as it comes
    ASSERT_TRUE(echo.started());
    EventStream events(echo);
    echo.write(R"({"event":"fee-paid","fields":{"amo)");
    EXPECT_FALSE(events.waitFor("fee-paid", 300ms)) << "half a line is no event yet";
    // Completes the half line from above, which the timed-out wait must have kept. The line breaks
    // sit in an ordinary literal because \n inside a raw string would be a backslash and an n.
    echo.write(R"(unt":1000}})" "\nsome log text\n");
    echo.write(R"({"event":"turn-started","fields":{"seat":1}})" "\n");
    echo.write(R"({"event":"fee-paid","fields":{"amount":2000}})" "\n");
    const std::optional<Event> first = events.waitFor("fee-paid", 5s);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->number("amount"), 1000);
    // A wait for a field value passes over the events before it.
    const std::optional<Event> second = events.waitFor("fee-paid", 5s, {{"amount", "2000"}});
    ASSERT_TRUE(second);
    EXPECT_FALSE(events.waitFor("turn-started", 200ms)) << "an event behind the cursor is not found again";
    echo.write(R"({"event":"game-over","fields":{"winner":0}})" "\n");
    // Listing turn-started again checks that the failed wait did not move the cursor back: only
    // the new game-over may match.
    const std::optional<Event> end = events.waitForAny({"turn-started", "game-over"}, 5s);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->name, "game-over");
    EXPECT_EQ(end->number("winner"), 0);
    EXPECT_EQ(end->number("missing", -7), -7);
    // Events that a wait passed over count too: two fee-paid, one turn-started and one game-over,
    // but not the log text.
    EXPECT_EQ(events.all().size(), 4u);
    EXPECT_EQ(echo.finish(5s), 0);
    EXPECT_FALSE(events.waitFor("game-over", 5s)) << "nothing more comes from a closed stream";
}

}  // namespace
}  // namespace e2etest
