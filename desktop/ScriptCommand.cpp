/*
 * Turns one raw script line into a Command or an error text. parseCommand cuts the comment, trims,
 * splits off the first word and picks a route by it: commands with their own argument grammar go
 * to a parse function, and the rest are looked up in a table of text commands or a table of
 * commands without arguments. No state passes from one line to the next, so lines can be parsed in
 * any order. A wrong line is reported through ParsedLine, and the caller decides what happens to
 * the run.
 */
#include "desktop/ScriptCommand.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace gridlark {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A line of nothing but spaces gives "": the first loop runs b up to e, and the second then has
// nothing to do.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// "type a#b" keeps its '#', while "type a #b" is cut to "type a ", whose last space parseCommand
// trims.
std::string stripComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || isSpace(line[i - 1]))) return line.substr(0, i);
    return line;
}

// strtod must consume the whole text, so "5s" fails. The isfinite test refuses "inf", "nan" and
// overflowing input such as "1e999", so callers can use plain range comparisons. `out` changes
// only on success.
bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

ParsedLine fail(const std::string& error) { return {false, {}, error}; }

// For "100 200" the split at index 3 gives "100" and, once trimmed, "200". A third number stays in
// the second part and makes it fail. Negative coordinates are accepted.
ParsedLine parseTap(const std::string& args) {
    size_t space = args.find_first_of(" \t");
    double x = 0, y = 0;
    if (space == std::string::npos || !parseNumber(args.substr(0, space), x) ||
        !parseNumber(trim(args.substr(space)), y))
        return fail("tap wants two numbers X Y (design points), got \"" + args + "\"");
    Command c{CommandKind::Tap, static_cast<float>(x), static_cast<float>(y), 0, "", {}};
    return {true, c, ""};
}

ParsedLine parseWait(const std::string& args) {
    double s = 0;
    if (!parseNumber(args, s) || s < 0 || s > kMaxWaitSeconds)
        return fail("wait wants a number of seconds from 0 to 86400, got \"" + args + "\"");
    Command c{CommandKind::Wait, 0, 0, s, "", {}};
    return {true, c, ""};
}

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

bool isName(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!isNameChar(c)) return false;
    return true;
}

// Splits at spaces; a double-quoted part ("two words") is one piece without its quotes.
bool splitWords(const std::string& args, std::vector<std::string>& words) {
    std::string word;
    // `any` records that a piece has begun even if it holds no characters, so "" in quotes counts
    // as an empty piece while a run of spaces adds none. Quotes may open mid-word: msg="two words"
    // becomes the one piece msg=two words.
    bool quoted = false, any = false;
    for (char c : args) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && isSpace(c)) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (quoted) return false;
    if (any) words.push_back(word);
    return true;
}

ParsedLine parseExpectEvent(const std::string& args) {
    const std::string usage = "expect-event wants NAME [FIELD=VALUE ...] [timeout SECONDS]";
    std::vector<std::string> words;
    if (!splitWords(args, words)) return fail("expect-event: a quote is not closed in \"" + args + "\"");
    if (words.empty() || !isName(words[0])) return fail(usage + ", got \"" + args + "\"");
    Command c{CommandKind::ExpectEvent, 0, 0, kDefaultEventWaitSeconds, words[0], {}};
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "timeout") {
            double s = 0;
            // In "deal seat=2 timeout 5" the keyword is word 2 of 4, and 2 + 2 equals the size, so
            // the number is the last word. This test comes first because it also guards the read
            // of words[i + 1].
            if (i + 2 != words.size() || !parseNumber(words[i + 1], s) || s < 0 || s > kMaxWaitSeconds)
                return fail("expect-event: timeout wants a number of seconds from 0 to 86400 at the end of the line");
            c.seconds = s;
            break;
        }
        // Splits at the first '=', so the value may be empty or contain '=' itself. A piece like
        // "timeout=5" is an ordinary field, since only the bare word is the keyword.
        const size_t eq = words[i].find('=');
        if (eq == std::string::npos || !isName(words[i].substr(0, eq)))
            return fail(usage + "; \"" + words[i] + "\" is no FIELD=VALUE");
        c.fields.push_back({words[i].substr(0, eq), words[i].substr(eq + 1)});
    }
    return {true, c, ""};
}

// Takes a trailing "timeout S" off an expect-text argument; false when S is no valid bound.
bool splitTimeout(std::string& args, double& seconds) {
    // The last " timeout " counts: "Saved timeout 5" becomes the text "Saved" with 5 seconds. The
    // leading space means an argument that is only "timeout 5" stays a text to look for.
    const std::string key = " timeout ";
    const size_t at = args.rfind(key);
    if (at == std::string::npos) return true;
    std::string number = args.substr(at + key.size());
    if (number.empty() || number.find(' ') != std::string::npos) return true;  // part of the text
    if (!parseNumber(number, seconds)) {  // "No timeout here": part of the text
        seconds = 0;
        return true;
    }
    // A proper number outside the range is an error, not text, so a mistyped bound does not
    // quietly become part of what is searched for.
    if (seconds < 0 || seconds > kMaxWaitSeconds) return false;
    args = trim(args.substr(0, at));
    return true;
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
    // A default ParsedLine is ok with kind Nothing, so blank and comment lines succeed and do
    // nothing.
    if (line.empty()) return {};
    size_t space = line.find_first_of(" \t");
    // With no space in the line, `space` is npos and substr takes all of it.
    std::string name = line.substr(0, space);
    std::string args = space == std::string::npos ? "" : trim(line.substr(space));

    if (name == "tap") return parseTap(args);
    if (name == "wait") return parseWait(args);
    if (name == "expect-event") return parseExpectEvent(args);
    if (name == "key") {
        if (args != "back") return fail("key knows only \"back\", got \"" + args + "\"");
        return {true, {CommandKind::KeyBack, 0, 0, 0, "", {}}, ""};
    }
    // These arguments are kept as written, quotes included; only expect-event strips quotes. Only
    // expect-text gives up a trailing timeout, so for the others those words stay in the argument.
    if (auto it = textCommands().find(name); it != textCommands().end()) {
        if (args.empty()) return fail(name + " wants " + it->second.what);
        double seconds = 0;
        if (it->second.kind == CommandKind::ExpectText && !splitTimeout(args, seconds))
            return fail("expect-text: timeout wants a number of seconds from 0 to 86400 at the end of the line");
        if (args.empty()) return fail(name + " wants " + it->second.what);
        return {true, {it->second.kind, 0, 0, seconds, args, {}}, ""};
    }
    if (auto it = bareCommands().find(name); it != bareCommands().end()) {
        if (!args.empty()) return fail(name + " takes no argument, got \"" + args + "\"");
        return {true, {it->second, 0, 0, 0, "", {}}, ""};
    }
    return fail("unknown command \"" + name + "\"");
}

}  // namespace gridlark
