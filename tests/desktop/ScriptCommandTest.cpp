/*
 * Checks parseCommand, which reads one script line into a command or an error text. Three tables
 * drive the tests: good lines with the fields they fill, bad lines with their exact message, and
 * expect-event lines, which have a table of their own because they also carry a list of fields.
 * The parser works without knowing where the line came from, so its messages hold no line number.
 * Adding a command means adding rows to the tables, not new test code.
 */
#include <gtest/gtest.h>

#include "desktop/ScriptCommand.h"

using gridlark::CommandKind;
using gridlark::parseCommand;

namespace {

// One accepted line and the command it must give. Values that the command does not use are listed
// as 0 or "" and are compared too, so a parser that leaves stray data in them fails.
struct GoodLine {
    const char* id;
    const char* line;
    CommandKind kind;
    float x, y;
    double seconds;
    const char* text;
};

// Blank and comment lines parse well and give Nothing, so a script may hold them anywhere. A #
// starts a comment at the start of a word but not inside one: "Room#1" stays whole. Spaces around
// a text are dropped and those inside it kept. For expect-text the ending "timeout 10" is cut off
// and becomes 10 seconds, while in "No timeout here" the last word is no number, so all three
// words remain the text and the seconds stay 0.
const GoodLine goodLines[] = {
    {"blank", "", CommandKind::Nothing, 0, 0, 0, ""},
    {"spaces", "   \t ", CommandKind::Nothing, 0, 0, 0, ""},
    {"comment", "# a note", CommandKind::Nothing, 0, 0, 0, ""},
    {"indented comment", "   # a note", CommandKind::Nothing, 0, 0, 0, ""},
    {"tap", "tap 240 160", CommandKind::Tap, 240, 160, 0, ""},
    {"tap fractions and tabs", "tap\t12.5   -3.25", CommandKind::Tap, 12.5f, -3.25f, 0, ""},
    {"tap trailing comment", "tap 240 160          # a touch", CommandKind::Tap, 240, 160, 0, ""},
    {"tap-node", "tap-node H-1-2", CommandKind::TapNode, 0, 0, 0, "H-1-2"},
    {"tap-text keeps inner spaces", "tap-text   Tap me  ", CommandKind::TapText, 0, 0, 0, "Tap me"},
    {"hash inside a word stays", "tap-text Room#1", CommandKind::TapText, 0, 0, 0, "Room#1"},
    {"type trailing comment", "type Hello           # text", CommandKind::Type, 0, 0, 0, "Hello"},
    {"key back", "key back", CommandKind::KeyBack, 0, 0, 0, ""},
    {"background", "background", CommandKind::Background, 0, 0, 0, ""},
    {"foreground", "foreground", CommandKind::Foreground, 0, 0, 0, ""},
    {"wait", "wait 2.5", CommandKind::Wait, 0, 0, 2.5, ""},
    {"wait zero", "wait 0", CommandKind::Wait, 0, 0, 0, ""},
    {"wait a day", "wait 86400", CommandKind::Wait, 0, 0, 86400, ""},
    {"shot", "shot out/menu.png", CommandKind::Shot, 0, 0, 0, "out/menu.png"},
    {"dump", "dump tree.txt", CommandKind::Dump, 0, 0, 0, "tree.txt"},
    {"expect-text", "expect-text Tapped", CommandKind::ExpectText, 0, 0, 0, "Tapped"},
    {"expect-text with a timeout", "expect-text Server failed. timeout 10", CommandKind::ExpectText, 0, 0, 10,
     "Server failed."},
    {"expect-text timeout in the text", "expect-text No timeout here", CommandKind::ExpectText, 0, 0, 0,
     "No timeout here"},
    {"expect-no-text", "expect-no-text Tapped", CommandKind::ExpectNoText, 0, 0, 0, "Tapped"},
    {"quit", "quit", CommandKind::Quit, 0, 0, 0, ""},
    {"windows line end", "quit\r", CommandKind::Quit, 0, 0, 0, ""},
};

TEST(ScriptCommand, ParsesEveryCommand) {
    for (const auto& c : goodLines) {
        SCOPED_TRACE(c.id);
        auto parsed = parseCommand(c.line);
        // The parser's own error is printed on failure, and the test stops there, as the command
        // would mean nothing.
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.command.kind, c.kind);
        EXPECT_FLOAT_EQ(parsed.command.x, c.x);
        EXPECT_FLOAT_EQ(parsed.command.y, c.y);
        EXPECT_DOUBLE_EQ(parsed.command.seconds, c.seconds);
        EXPECT_EQ(parsed.command.text, c.text);
    }
}

// One refused line and the whole message for it.
struct BadLine {
    const char* id;
    const char* line;
    const char* error;
};

// Most messages quote the argument as it was understood, after trimming, which is why a bare
// "wait" reports an empty pair of quotes. Infinity and NaN are refused for tap although common
// number readers accept them. The wait limit is inclusive: 86400 is in the good table, 86400.5 is
// here. "tap-text   # nothing" shows that the comment goes before the argument is checked. "Hi
// timeout -1" does end in a number, so it counts as a timeout out of range and not as text.
const BadLine badLines[] = {
    {"unknown", "jump 3", "unknown command \"jump\""},
    {"upper case", "TAP 1 2", "unknown command \"TAP\""},
    {"tap one number", "tap 240", "tap wants two numbers X Y (design points), got \"240\""},
    {"tap words", "tap a b", "tap wants two numbers X Y (design points), got \"a b\""},
    {"tap three numbers", "tap 1 2 3", "tap wants two numbers X Y (design points), got \"1 2 3\""},
    {"tap not finite", "tap inf 2", "tap wants two numbers X Y (design points), got \"inf 2\""},
    {"tap nan", "tap 1 nan", "tap wants two numbers X Y (design points), got \"1 nan\""},
    {"wait nothing", "wait", "wait wants a number of seconds from 0 to 86400, got \"\""},
    {"wait negative", "wait -1", "wait wants a number of seconds from 0 to 86400, got \"-1\""},
    {"wait just over a day", "wait 86400.5", "wait wants a number of seconds from 0 to 86400, got \"86400.5\""},
    {"wait unit", "wait 2s", "wait wants a number of seconds from 0 to 86400, got \"2s\""},
    {"key other", "key home", "key knows only \"back\", got \"home\""},
    {"key nothing", "key", "key knows only \"back\", got \"\""},
    {"tap-node nothing", "tap-node", "tap-node wants a node name"},
    {"tap-text only comment", "tap-text   # nothing", "tap-text wants a text"},
    {"type nothing", "type", "type wants a text"},
    {"shot nothing", "shot", "shot wants a file name"},
    {"dump nothing", "dump ", "dump wants a file name"},
    {"expect-text nothing", "expect-text", "expect-text wants a text"},
    {"expect-text bad timeout", "expect-text Hi timeout -1",
     "expect-text: timeout wants a number of seconds from 0 to 86400 at the end of the line"},
    {"quit with argument", "quit now", "quit takes no argument, got \"now\""},
    {"background with argument", "background 5", "background takes no argument, got \"5\""},
    {"expect-event nothing", "expect-event",
     "expect-event wants NAME [FIELD=VALUE ...] [timeout SECONDS], got \"\""},
    {"expect-event odd name", "expect-event fee/paid",
     "expect-event wants NAME [FIELD=VALUE ...] [timeout SECONDS], got \"fee/paid\""},
    {"expect-event field without value", "expect-event fee-paid amount",
     "expect-event wants NAME [FIELD=VALUE ...] [timeout SECONDS]; \"amount\" is no FIELD=VALUE"},
    {"expect-event empty field name", "expect-event fee-paid =1000",
     "expect-event wants NAME [FIELD=VALUE ...] [timeout SECONDS]; \"=1000\" is no FIELD=VALUE"},
    {"expect-event open quote", "expect-event player-left name=\"Ben",
     "expect-event: a quote is not closed in \"player-left name=\"Ben\""},
    {"expect-event timeout without seconds", "expect-event fee-paid timeout",
     "expect-event: timeout wants a number of seconds from 0 to 86400 at the end of the line"},
    {"expect-event timeout not last", "expect-event fee-paid timeout 5 amount=1",
     "expect-event: timeout wants a number of seconds from 0 to 86400 at the end of the line"},
    {"expect-event timeout negative", "expect-event fee-paid timeout -1",
     "expect-event: timeout wants a number of seconds from 0 to 86400 at the end of the line"},
    {"expect-event timeout over a day", "expect-event fee-paid timeout 86401",
     "expect-event: timeout wants a number of seconds from 0 to 86400 at the end of the line"},
};

TEST(ScriptCommand, RejectsBadLinesWithAClearMessage) {
    for (const auto& c : badLines) {
        SCOPED_TRACE(c.id);
        auto parsed = parseCommand(c.line);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.error, c.error);
    }
}

// One expect-event line. The name is compared with the command's text and the seconds with its
// bound.
struct EventLine {
    const char* id;
    const char* line;
    const char* name;
    // Compared in the order written on the line, so the parser must keep that order.
    std::vector<gridlark::FieldMatch> fields;
    double seconds;
};

// Without a timeout the bound is the shared default, not 0; an explicit "timeout 0" does give 0,
// so 0 cannot be used to mean "none given". A field splits at its first equals sign: "text=a=b" is
// the key "text" with the value "a=b". The value may be empty, as in "name=", though an empty key
// is refused in the bad table. Quotes let a value hold spaces and are not part of it.
const EventLine eventLines[] = {
    {"name alone waits the default", "expect-event match-started", "match-started", {}, gridlark::kDefaultEventWaitSeconds},
    {"fields", "expect-event move-applied line=H-1-2 seat=0", "move-applied", {{"line", "H-1-2"}, {"seat", "0"}},
     gridlark::kDefaultEventWaitSeconds},
    {"timeout", "expect-event game-over winner=-1 timeout 2.5", "game-over", {{"winner", "-1"}}, 2.5},
    {"quoted value with spaces", "expect-event player-left name=\"Ben Smith\"   timeout 0", "player-left",
     {{"name", "Ben Smith"}}, 0},
    {"empty value", "expect-event player-left name=", "player-left", {{"name", ""}}, gridlark::kDefaultEventWaitSeconds},
    {"value with an equals sign", "expect-event note text=a=b", "note", {{"text", "a=b"}}, gridlark::kDefaultEventWaitSeconds},
    {"trailing comment", "expect-event fee-paid amount=1000 # the entry fee", "fee-paid", {{"amount", "1000"}},
     gridlark::kDefaultEventWaitSeconds},
};

TEST(ScriptCommand, ExpectEventTakesANameFieldsAndABound) {
    for (const auto& c : eventLines) {
        SCOPED_TRACE(c.id);
        auto parsed = parseCommand(c.line);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.command.kind, CommandKind::ExpectEvent);
        EXPECT_EQ(parsed.command.text, c.name);
        EXPECT_DOUBLE_EQ(parsed.command.seconds, c.seconds);
        // The sizes must agree before the loop, which indexes both lists by the expected count.
        ASSERT_EQ(parsed.command.fields.size(), c.fields.size());
        for (size_t i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ(parsed.command.fields[i].key, c.fields[i].key);
            EXPECT_EQ(parsed.command.fields[i].value, c.fields[i].value);
        }
    }
}

}  // namespace
