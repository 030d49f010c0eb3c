#include "desktop/ScriptCommand.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace gridlark {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string stripComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || isSpace(line[i - 1]))) return line.substr(0, i);
    return line;
}

bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

ParsedLine fail(const std::string& error) { return {false, {}, error}; }

ParsedLine parseTap(const std::string& args) {
    size_t space = args.find_first_of(" \t");
    double x = 0, y = 0;
    if (space == std::string::npos || !parseNumber(args.substr(0, space), x) ||
        !parseNumber(trim(args.substr(space)), y))
        return fail("tap wants two numbers X Y (design points), got \"" + args + "\"");
    Command c{CommandKind::Tap, static_cast<float>(x), static_cast<float>(y), 0, ""};
    return {true, c, ""};
}

ParsedLine parseWait(const std::string& args) {
    double s = 0;
    if (!parseNumber(args, s) || s < 0 || s > kMaxWaitSeconds)
        return fail("wait wants a number of seconds from 0 to 86400, got \"" + args + "\"");
    Command c{CommandKind::Wait, 0, 0, s, ""};
    return {true, c, ""};
}

struct TextCommand {
    CommandKind kind;
    const char* what;  // what the argument is, for the error
};

const std::map<std::string, TextCommand>& textCommands() {
    static const std::map<std::string, TextCommand> table = {
        {"tap-node", {CommandKind::TapNode, "a node name"}},
        {"tap-text", {CommandKind::TapText, "a text"}},
        {"type", {CommandKind::Type, "a text"}},
        {"shot", {CommandKind::Shot, "a file name"}},
        {"dump", {CommandKind::Dump, "a file name"}},
        {"expect-text", {CommandKind::ExpectText, "a text"}},
        {"expect-no-text", {CommandKind::ExpectNoText, "a text"}},
    };
    return table;
}

const std::map<std::string, CommandKind>& bareCommands() {
    static const std::map<std::string, CommandKind> table = {
        {"background", CommandKind::Background},
        {"foreground", CommandKind::Foreground},
        {"quit", CommandKind::Quit},
    };
    return table;
}

}  // namespace

ParsedLine parseCommand(const std::string& raw) {
    std::string line = trim(stripComment(raw));
    if (line.empty()) return {};
    size_t space = line.find_first_of(" \t");
    std::string name = line.substr(0, space);
    std::string args = space == std::string::npos ? "" : trim(line.substr(space));

    if (name == "tap") return parseTap(args);
    if (name == "wait") return parseWait(args);
    if (name == "key") {
        if (args != "back") return fail("key knows only \"back\", got \"" + args + "\"");
        return {true, {CommandKind::KeyBack, 0, 0, 0, ""}, ""};
    }
    if (auto it = textCommands().find(name); it != textCommands().end()) {
        if (args.empty()) return fail(name + " wants " + it->second.what);
        return {true, {it->second.kind, 0, 0, 0, args}, ""};
    }
    if (auto it = bareCommands().find(name); it != bareCommands().end()) {
        if (!args.empty()) return fail(name + " takes no argument, got \"" + args + "\"");
        return {true, {it->second, 0, 0, 0, ""}, ""};
    }
    return fail("unknown command \"" + name + "\"");
}

}  // namespace gridlark
