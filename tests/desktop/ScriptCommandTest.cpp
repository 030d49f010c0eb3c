#include <gtest/gtest.h>

#include "desktop/ScriptCommand.h"

using gridlark::CommandKind;
using gridlark::parseCommand;

namespace {

struct GoodLine {
    const char* id;
    const char* line;
    CommandKind kind;
    float x, y;
    double seconds;
    const char* text;
};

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
    {"expect-no-text", "expect-no-text Tapped", CommandKind::ExpectNoText, 0, 0, 0, "Tapped"},
    {"quit", "quit", CommandKind::Quit, 0, 0, 0, ""},
    {"windows line end", "quit\r", CommandKind::Quit, 0, 0, 0, ""},
};

TEST(ScriptCommand, ParsesEveryCommand) {
    for (const auto& c : goodLines) {
        SCOPED_TRACE(c.id);
        auto parsed = parseCommand(c.line);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.command.kind, c.kind);
        EXPECT_FLOAT_EQ(parsed.command.x, c.x);
        EXPECT_FLOAT_EQ(parsed.command.y, c.y);
        EXPECT_DOUBLE_EQ(parsed.command.seconds, c.seconds);
        EXPECT_EQ(parsed.command.text, c.text);
    }
}

struct BadLine {
    const char* id;
    const char* line;
    const char* error;
};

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
    {"quit with argument", "quit now", "quit takes no argument, got \"now\""},
    {"background with argument", "background 5", "background takes no argument, got \"5\""},
};

TEST(ScriptCommand, RejectsBadLinesWithAClearMessage) {
    for (const auto& c : badLines) {
        SCOPED_TRACE(c.id);
        auto parsed = parseCommand(c.line);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.error, c.error);
    }
}

}  // namespace
