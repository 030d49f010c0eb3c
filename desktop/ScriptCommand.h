// One line of a headless script, parsed. Parsing has no side effects, so it is tested alone.
#pragma once

#include <string>
#include <vector>

namespace gridlark {

enum class CommandKind {
    Nothing,  // blank line or comment
    Tap, TapNode, TapText, Type, KeyBack, Background, Foreground, Wait, Shot, Dump,
    ExpectText, ExpectNoText, ExpectEvent, Quit,
};

// One field=value of expect-event: the event's field must show exactly this value.
struct FieldMatch {
    std::string key, value;
};

struct Command {
    CommandKind kind = CommandKind::Nothing;
    float x = 0, y = 0;   // tap
    double seconds = 0;   // wait; expect-event, expect-text: how long to wait for it
    std::string text;     // node name, text, file name or event name
    std::vector<FieldMatch> fields;  // expect-event
};

struct ParsedLine {
    bool ok = true;
    Command command;
    std::string error;  // when !ok: what is wrong with the line
};

constexpr double kMaxWaitSeconds = 86400;  // one wait may cover at most a day of loop time
constexpr double kDefaultEventWaitSeconds = 10;  // expect-event without "timeout S"

// A '#' at the start of the line or after a space begins a comment. Arguments are the rest of
// the line with surrounding spaces removed.
ParsedLine parseCommand(const std::string& line);

}  // namespace gridlark
