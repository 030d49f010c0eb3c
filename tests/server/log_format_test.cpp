// What a log line looks like: a UTC time stamp and a level in both forms, and JSON lines a
// log store can parse whatever text a client managed to get into the line.
#include "server/log.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

using gridlark::server::formatLogLine;
using gridlark::server::LogFormat;
using gridlark::server::LogLevel;
using gridlark::server::parseLogFormat;

namespace {
constexpr int64_t kMoment = 1798902245123;  // 2027-01-02T15:04:05.123Z

std::string field(const cJSON* object, const char* name) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, name);
    return cJSON_IsString(item) ? item->valuestring : "<missing>";
}
}  // namespace

TEST(LogFormatTest, TextLinesStartWithTheUtcTimeAndTheLevel) {
    struct Case {
        LogLevel level;
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {LogLevel::Info, "room 7 created", "2027-01-02T15:04:05.123Z info gridlark-server: room 7 created\n"},
        {LogLevel::Warn, "database: gone", "2027-01-02T15:04:05.123Z warn gridlark-server: database: gone\n"},
        {LogLevel::Error, "cannot listen", "2027-01-02T15:04:05.123Z error gridlark-server: cannot listen\n"},
        {LogLevel::Info, "a\nforged line", "2027-01-02T15:04:05.123Z info gridlark-server: a\\x0aforged line\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatLogLine(LogFormat::Text, c.level, "gridlark-server", c.text, kMoment), c.line) << c.text;
    // Milliseconds keep their leading zeros; the first second of a day is 00:00:00.
    EXPECT_EQ(formatLogLine(LogFormat::Text, LogLevel::Info, "p", "x", 1798848000007),
              "2027-01-02T00:00:00.007Z info p: x\n");
}

TEST(LogFormatTest, JsonLinesParseWhateverTheTextHolds) {
    struct Case {
        const char* what;
        const char* text;
        const char* msg;  // as a JSON reader gets it back
    };
    const Case cases[] = {
        {"plain", "room 7 created", "room 7 created"},
        {"quotes", "name \"Ann\"", "name \"Ann\""},
        {"a newline and a forged object", "x\n{\"level\":\"error\"}", "x\\x0a{\"level\":\"error\"}"},
        {"a backslash stays told apart from an escape", "\\x0a", "\\x5cx0a"},
        {"terminal escape", "\x1b[2J", "\\x1b[2J"},
        {"UTF-8 text passes", "Zo\xc3\xab \xf0\x9f\x8e\xb2", "Zo\xc3\xab \xf0\x9f\x8e\xb2"},
        {"a stray byte", "a\xff" "b", "a\\xffb"},
        {"a cut-off character", "a\xe2\x82", "a\\xe2\\x82"},
        {"an overlong form", "\xc0\xaf", "\\xc0\\xaf"},
        {"a C1 control", "a\xc2\x9b" "b", "a\\xc2\\x9bb"},
    };
    for (const Case& c : cases) {
        std::string line = formatLogLine(LogFormat::Json, LogLevel::Warn, "gridlark-lookup", c.text, kMoment);
        ASSERT_EQ(line.back(), '\n') << c.what;
        EXPECT_EQ(line.find('\n'), line.size() - 1) << c.what << ": one line";
        cJSON* object = cJSON_Parse(line.c_str());
        ASSERT_NE(object, nullptr) << c.what << ": " << line;
        EXPECT_EQ(field(object, "msg"), c.msg) << c.what;
        EXPECT_EQ(field(object, "time"), "2027-01-02T15:04:05.123Z") << c.what;
        EXPECT_EQ(field(object, "level"), "warn") << c.what;
        EXPECT_EQ(field(object, "program"), "gridlark-lookup") << c.what;
        cJSON_Delete(object);
    }
}

TEST(LogFormatTest, OnlyTextAndJsonAreFormats) {
    EXPECT_EQ(parseLogFormat("text"), LogFormat::Text);
    EXPECT_EQ(parseLogFormat("json"), LogFormat::Json);
    for (const char* bad : {"", "JSON", "xml", "json "}) EXPECT_FALSE(parseLogFormat(bad).has_value()) << bad;
}
