#include <gtest/gtest.h>

#include "desktop/Options.h"

using gridlark::parseOptions;

namespace {

TEST(Options, DefaultsUseTheHomeFolderAndTheStandardFrame) {
    auto r = parseOptions({}, "/home/ann");
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_FALSE(r.options->headless);
    EXPECT_EQ(r.options->width, 960);
    EXPECT_EQ(r.options->height, 640);
    EXPECT_EQ(r.options->dataDir, "/home/ann/.local/share/gridlark");
    EXPECT_EQ(r.options->title, "Gridlark");
    // Port 0 stands for "no port given". It cannot clash with a real choice, since "h:0" is
    // refused as a server below.
    EXPECT_EQ(r.options->serverPort, 0);
    EXPECT_TRUE(r.options->serverHost.empty());
}

TEST(Options, ReadsEveryOption) {
    // The script option is accepted here because --headless is on the same line; without it the
    // parser refuses the pair.
    auto r = parseOptions({"--headless", "--script", "-", "--realtime", "--size", "1280x720", "--data-dir",
                           "/tmp/p2/", "--print-settings", "--server", "127.0.0.1:3001", "--table", "computer",
                           "--from-notification", "--test-scene", "--quiet", "--events", "/tmp/p2/events.jsonl",
                           "--lookup", "https://look.example.org/", "--lookup-key-file", "/tmp/p2/lookup.key"},
                          "/home/ann");
    ASSERT_TRUE(r.options) << r.error;
    const auto& o = *r.options;
    EXPECT_TRUE(o.headless && o.realtime && o.printSettings && o.fromNotification && o.testScene && o.quiet);
    EXPECT_EQ(o.scriptPath, "-");
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    // The folder is kept as typed, with its trailing slash, yet the title below still finds the
    // last part of the path, "p2".
    EXPECT_EQ(o.dataDir, "/tmp/p2/");
    EXPECT_EQ(o.serverHost, "127.0.0.1");
    EXPECT_EQ(o.serverPort, 3001);
    EXPECT_EQ(o.table, "computer");
    EXPECT_EQ(o.eventsPath, "/tmp/p2/events.jsonl");
    EXPECT_EQ(o.lookupUrl, "https://look.example.org/");
    EXPECT_EQ(o.lookupKeyFile, "/tmp/p2/lookup.key");
    EXPECT_EQ(o.title, "Gridlark - p2");  // two copies side by side can be told apart
}

TEST(Options, ValuesMayFollowAnEqualsSign) {
    // A title given outright is used as it stands, without the "Gridlark - " prefix that a data
    // folder brings.
    auto r = parseOptions({"--size=800x600", "--server=rooms.example.org", "--title=Mine"}, "/h");
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->width, 800);
    EXPECT_EQ(r.options->serverHost, "rooms.example.org");
    EXPECT_EQ(r.options->serverPort, 0);
    EXPECT_EQ(r.options->title, "Mine");
}

struct BadArgs {
    const char* id;
    std::vector<std::string> args;
    const char* error;
};

TEST(Options, RejectsBadCommandLines) {
    const BadArgs cases[] = {
        {"unknown", {"--fast"}, "unknown option \"--fast\""},
        {"switch with value", {"--headless=1"}, "unknown option \"--headless=1\""},
        {"missing value", {"--script"}, "--script needs a value"},
        {"size no x", {"--size", "960"}, "--size wants WxH in pixels, for example 960x640, not \"960\""},
        {"size zero", {"--size", "0x640"}, "--size wants WxH in pixels, for example 960x640, not \"0x640\""},
        {"size too big", {"--size", "8193x640"}, "--size wants WxH in pixels, for example 960x640, not \"8193x640\""},
        {"size junk", {"--size", "96ox640"}, "--size wants WxH in pixels, for example 960x640, not \"96ox640\""},
        {"port zero", {"--server", "h:0"}, "--server wants HOST, HOST:PORT or [IPV6]:PORT (port 1 to 65535), not \"h:0\""},
        {"port too big", {"--server", "h:65536"}, "--server wants HOST, HOST:PORT or [IPV6]:PORT (port 1 to 65535), not \"h:65536\""},
        {"empty host", {"--server", ":3000"}, "--server wants HOST, HOST:PORT or [IPV6]:PORT (port 1 to 65535), not \":3000\""},
        {"host with space", {"--server", "a b"}, "--server wants HOST, HOST:PORT or [IPV6]:PORT (port 1 to 65535), not \"a b\""},
        {"table", {"--table", "golden"}, "--table wants computer, 1000, 2000 or 10000, not \"golden\""},
        {"table fee not offered", {"--table", "5000"}, "--table wants computer, 1000, 2000 or 10000, not \"5000\""},
        {"three seats", {"--table", "1000", "--seats", "3"}, "--seats wants 2 or 4, not \"3\""},
        {"seats without a table", {"--seats", "4"}, "--seats goes with an online --table (1000, 2000 or 10000)"},
        {"seats at the computer", {"--table", "computer", "--seats", "2"},
         "--seats goes with an online --table (1000, 2000 or 10000)"},
        {"empty data dir", {"--data-dir", ""}, "--data-dir wants a folder"},
        {"empty events file", {"--events="}, "--events wants a file (or - for standard output)"},
        {"events without a file", {"--events"}, "--events needs a value"},
        {"empty look-up key file", {"--lookup-key-file="}, "--lookup-key-file wants a file"},
        {"script in a window", {"--script", "play.txt"}, "--script runs only with --headless"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto r = parseOptions(c.args, "/h");
        EXPECT_FALSE(r.options);
        EXPECT_EQ(r.error, c.error);
    }
}

// Two seats are the default for an online table. The last case gives --seats before --table, so
// the rule that seats need an online table can be applied only after the whole line is read; a
// check made on meeting --seats would refuse a good line.
TEST(Options, OnlineTablesAndTheirSeats) {
    struct Case { const char* id; std::vector<std::string> args; std::string table; int seats; } cases[] = {
        {"1000, default seats", {"--table", "1000"}, "1000", 2},
        {"2000 for four", {"--table", "2000", "--seats", "4"}, "2000", 4},
        {"10000 for two, seats first", {"--seats=2", "--table=10000"}, "10000", 2},
    };
    for (const auto& c : cases) {
        auto r = parseOptions(c.args, "/h");
        ASSERT_TRUE(r.options) << c.id << ": " << r.error;
        EXPECT_EQ(r.options->table, c.table) << c.id;
        EXPECT_EQ(r.options->seats, c.seats) << c.id;
    }
}

// The default data folder is built from the home folder, so an empty home is an error unless
// --data-dir makes it unneeded.
TEST(Options, WithoutHomeADataFolderMustBeGiven) {
    EXPECT_FALSE(parseOptions({}, "").options);
    EXPECT_TRUE(parseOptions({"--data-dir", "/tmp/x"}, "").options);
}

TEST(Options, ServerAddressesOfEitherFamilyWithOrWithoutAPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;  // 0: the stored serverport stays
    } cases[] = {
        {"h:1", true, "h", 1},
        {"h:65535", true, "h", 65535},
        {"rooms.example.org", true, "rooms.example.org", 0},
        {"10.0.0.2:3001", true, "10.0.0.2", 3001},
        {"::1", true, "::1", 0},
        {"2001:db8::7", true, "2001:db8::7", 0},
        {"[::1]", true, "::1", 0},
        {"[::1]:3001", true, "::1", 3001},
        {"[2001:db8::7]:65535", true, "2001:db8::7", 65535},
        {"[::1]:", false, "", 0},
        {"[::1]:0", false, "", 0},
        {"[::1]3001", false, "", 0},
        {"[::1", false, "", 0},
        {"[rooms.example.org]:3001", false, "", 0},
        {"::1:3001:x", false, "", 0},
        {"h:", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host = "before";
        int port = -1;
        ASSERT_EQ(gridlark::parseServer(c.text, host, port), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

}  // namespace
