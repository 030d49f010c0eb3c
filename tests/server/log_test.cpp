// What one client can make the server's log say: how much, and in what form.
#include "room_helpers.h"
#include "server_process.h"

#include "server/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

using namespace servertest;

namespace {

size_t countLines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// The sum of the "N more log lines held back" counts in the log.
uint64_t heldBack(const std::string& log, const std::string& who) {
    std::regex summary(who + " [^:]+: ([0-9]+) more log lines held back");
    uint64_t sum = 0;
    for (std::sregex_iterator it(log.begin(), log.end(), summary), end; it != end; ++it)
        sum += std::stoull((*it)[1].str());
    return sum;
}

// Counts the lines that the life of a connection leaves in the log: opened, login refused and
// closed. A refused login leaves all three, which the budget test below relies on for its total.
size_t connectionLines(const std::string& log) {
    std::regex line(": conn [0-9]+: (opened|login refused|closed)");
    return std::distance(std::sregex_iterator(log.begin(), log.end(), line), std::sregex_iterator());
}

}  // namespace

TEST(LogEscapeTest, ControlBytesDelAndTheBackslashAreWrittenAsHex) {
    struct Case {
        const char* what;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"plain", "room 7 created", "room 7 created"},
        {"newline and a fake line", "x\ngridlark-server: conn 1: closed", "x\\x0agridlark-server: conn 1: closed"},
        {"carriage return", "a\rb", "a\\x0db"},
        {"terminal escape", "\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {"tab", "a\tb", "a\\x09b"},
        {"DEL", "a\x7f", "a\\x7f"},
        {"backslash, so an escape cannot be faked", "\\x0a", "\\x5cx0a"},
        {"UTF-8 text passes", "Zo\xc3\xab \xf0\x9f\x8e\xb2", "Zo\xc3\xab \xf0\x9f\x8e\xb2"},
        {"a C1 control in UTF-8 (CSI)", "a\xc2\x9b" "2Jb", "a\\xc2\\x9b2Jb"},
        {"U+00A0 is text, not a control", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
    };
    for (const Case& c : cases) EXPECT_EQ(gridlark::server::escapeLogText(c.in), c.out) << c.what;
}

TEST(LogEscapeTest, TextAClientSendsStaysInsideItsOwnLogLine) {
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.log();
    Player ann = registerPlayer(server.port(), "Ann");
    // Refused sign-outs log the ids as sent.
    ann->sendHeaded(13, "{\"playerid\":\"p\\ngridlark-server: conn 1: forged\\u001b[31m\",\"roomid\":\"r\\r\\u007f\\u0000z\"}");
    ASSERT_TRUE(server.waitForLogText("sign-out of", 1, 2000)) << server.log();
    std::string log = server.log();
    for (char ch : log) {
        unsigned char c = static_cast<unsigned char>(ch);
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7f)) << "byte " << int(c) << " in the log";
    }
    EXPECT_EQ(log.find("\ngridlark-server: conn 1: forged"), std::string::npos) << log;
    EXPECT_NE(log.find("sign-out of p\\x0agridlark-server: conn 1: forged\\x1b[31m from room r\\x0d\\x7f"),
              std::string::npos)
        << log;
}

TEST(AddressLogBudgetTest, AReconnectingClientLogsABoundedNumberOfLines) {
    ServerProcess server{{"--accept-rate", "0"}};  // every connection is served and logs
    ASSERT_TRUE(server.start()) << server.log();
    const size_t before = countLines(server.log());
    const std::string badLogin = "0000" + loginJson("Flood", false, "000000000000000000000000");
    const int connections = 1500;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < connections; ++i) {
        RawClient c(server.port());
        c.sendRaw(badLogin);  // opened, login refused, closed: three lines each
        ASSERT_TRUE(c.waitFor('1', 0)) << "connection " << i;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto allTold = [&](const std::string& log) {  // written or counted in a summary
        return connectionLines(log) + heldBack(log, "address") + heldBack(log, "conn") >= 3u * connections;
    };
    EXPECT_TRUE(server.waitForLog(allTold, 3000)) << "lines neither written nor counted";
    std::string log = server.log();
    EXPECT_NE(log.find("address 127.0.0.1: "), std::string::npos) << "no summary naming the address";
    size_t written = countLines(log) - before;
    // The default: a burst of 200, then 10 a second, and a summary a second.
    EXPECT_LT(written, 200 + 11 * (seconds + 3) + 10) << "lines for " << connections << " connections in "
                                                       << seconds << " s";
    EXPECT_EQ(log.find(": conn 4611686"), std::string::npos) << "a summary named a made-up connection";
}

TEST(AddressLogBudgetTest, TheAddressBudgetCanBeWidenedOrTurnedOff) {
    struct Case {
        const char* rate;
        size_t atLeast;  // of the opened and login lines of 300 connections (closes draw too)
    };
    // 300 connections give 600 opened and refused lines, or 900 with the closes. Rate 0 means no
    // limit and 1000 is wide enough for them all, so both must show all 600. Rate 1 must still
    // write some lines, but fewer than 60.
    for (const Case& c : {Case{"0", 600}, Case{"1000", 600}, Case{"1", 10}}) {
        ServerProcess server{{"--address-log-rate", c.rate, "--accept-rate", "0"}};
        ASSERT_TRUE(server.start()) << server.log();
        for (int i = 0; i < 300; ++i) {
            RawClient client(server.port());
            client.sendRaw("0000" + loginJson("Flood", false, "000000000000000000000000"));
            ASSERT_TRUE(client.waitFor('1', 0));
        }
        std::string log = server.log();
        std::regex connLine(": conn [0-9]+: (opened|login refused)");  // closes may still be under way
        size_t told = std::distance(std::sregex_iterator(log.begin(), log.end(), connLine), std::sregex_iterator());
        EXPECT_GE(told, c.atLeast) << "--address-log-rate " << c.rate;
        if (std::string(c.rate) == "1") {
            EXPECT_LT(told, 60u) << "a burst of 20 and one a second";
        }
    }
}

TEST(AcceptRateTest, AnAddressOverItsAcceptRateIsClosedAtOnceAndOnlyCounted) {
    ServerProcess server{{"--accept-rate", "20", "--max-per-address", "100"}};
    ASSERT_TRUE(server.start()) << server.log();
    const size_t before = countLines(server.log());
    const int tries = 2000;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < tries; ++i) RawClient(server.port()).close();
    RawClient over(server.port());
    EXPECT_TRUE(over.closedByServer(2000)) << "over the rate";
    // The burst is --max-per-address, then the rate. On a loaded machine the server may take the
    // connections off its queue later than they were made, so what it can have admitted grows
    // with the time until now, not with the time the client took.
    auto admitted = [&] {
        return 100 + 20 * std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    auto refusals = [](const std::string& log) {
        std::regex refused("address 127\\.0\\.0\\.1: ([0-9]+) connections closed unlogged \\(over its accept rate\\)");
        uint64_t sum = 0;
        for (std::sregex_iterator it(log.begin(), log.end(), refused), end; it != end; ++it)
            sum += std::stoull((*it)[1].str());
        return sum;
    };
    EXPECT_TRUE(server.waitForLog([&](const std::string& log) { return refusals(log) + admitted() >= tries + 1; }, 3000))
        << "each refusal is counted in a summary: " << refusals(server.log());
    std::string log = server.log();
    EXPECT_LT(countLines(log) - before, 3 * (admitted() + 1) + 10) << "opened and closed lines of the admitted ones";

    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // earns four connections back
    Player later = registerPlayer(server.port(), "Later");
    EXPECT_FALSE(later->playerId.empty()) << "a calm address is served again";
}

// Out of descriptors, every connection the server takes off the queue to refuse it would be a
// line of its own; they share a budget and a summary instead.
TEST(AcceptLogBudgetTest, RefusalsForWantOfDescriptorsStayWithinABudget) {
    if (underSanitizer()) GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own";
    char tmpl[] = "/tmp/gridlark-fdflood-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    ServerProcess server{{}, dir};
    server.setProgram({"/usr/bin/prlimit", "--nofile=48:48", GRIDLARK_SERVER_BIN, "--port", "0", "--data-dir", dir,
                       "--accept-rate", "0", "--address-log-rate", "1", "--max-per-address", "1000"});
    ASSERT_TRUE(server.start()) << server.log();
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 60; ++i) held.push_back(std::make_unique<RawClient>(server.port()));
    const int refusals = 400;
    for (int i = 0; i < refusals; ++i) {
        RawClient c(server.port());
        c.closedByServer(2000);  // taken off the queue and closed
    }
    EXPECT_TRUE(server.waitForLog([](const std::string& log) { return heldBack(log, "address") > 0; }, 3000))
        << "no summary of the refusals held back";
    std::string log = server.log();
    size_t lines = 0;
    for (size_t at = log.find("out of file descriptors"); at != std::string::npos;
         at = log.find("out of file descriptors", at + 1))
        ++lines;
    EXPECT_GT(lines, 0u) << log.substr(0, 2000);
    EXPECT_LT(lines, 60u) << "a burst of 20 and one a second";
    EXPECT_NE(log.find("address (accept): "), std::string::npos);
    held.clear();
    server.stop();
    std::filesystem::remove_all(dir);
}
