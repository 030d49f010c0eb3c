// One line of a headless script, parsed. Parsing has no side effects, so it is tested alone.
#pragma once

#include <string>

namespace gridlark {

enum class CommandKind {
    Nothing,  // blank line or comment
    Tap, TapNode, TapText, Type, KeyBack, Background, Foreground, Wait, Shot, Dump,
    ExpectText, ExpectNoText, Quit,
};

struct Command {
    CommandKind kind = CommandKind::Nothing;
    float x = 0, y = 0;   // tap
    double seconds = 0;   // wait
    std::string text;     // node name, text or file name
};

struct ParsedLine {
    bool ok = true;
    Command command;
    std::string error;  // when !ok: what is wrong with the line
};

constexpr double kMaxWaitSeconds = 86400;  // one wait may cover at most a day of loop time

// A '#' at the start of the line or after a space begins a comment. Arguments are the rest of
// the line with surrounding spaces removed.
ParsedLine parseCommand(const std::string& line);

}  // namespace gridlark
