// Hostile clients against the real server: what one client can make it hold (memory,
// connections, log lines, requests, accounts), and what it can do to a game it sits in.
#include "room_helpers.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

using namespace servertest;

namespace {

// Reads the resident memory of a process from Linux's /proc. The offset 6 skips "VmRSS:", and atol
// passes over the blanks and stops at the unit, so "VmRSS:    5120 kB" gives 5120. A missing file
// or line gives -1, which the caller must check for.
long rssKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

size_t countLines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// A short wait for bytes, so that a stop is seen soon.
void waitReadable(int fd) {
    pollfd readable{fd, POLLIN, 0};
    poll(&readable, 1, 50);
}

// Connections the server has seen their clients close.
size_t closeLines(const std::string& log) {
    const std::string line = ": closed (closed by the client)";
    size_t n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
}

// Reads and throws away what the server sends on fd until it closes or stop is set.
class Drain {
public:
    explicit Drain(int fd) : thread_([this, fd] {
        char buf[65536];
        while (!stop_) {
            ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) bytes_ += static_cast<size_t>(n);
            else if (n == 0) break;
            else if (errno == EAGAIN || errno == EWOULDBLOCK) waitReadable(fd);
            else break;
        }
    }) {}
    ~Drain() { finish(); }
    void finish() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    size_t bytes() const { return bytes_; }

private:
    // These two must stay declared before thread_: members are set up in order of declaration, and
    // the thread uses both as soon as it starts.
    std::atomic<bool> stop_{false};
    std::atomic<size_t> bytes_{0};
    std::thread thread_;
};

std::string createJson(int table) {
    return "{\"roomowner\":\"R\",\"maxuser\":2,\"goldenroom\":" + std::to_string(table) + "}";
}

// Lifts the soft limit on open files to the hard one, for tests that hold thousands of sockets.
// Call it before starting the server, because a child process inherits the limit in force when it
// is started.
void raiseFileLimit() {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
}


}  // namespace

TEST(GameAuthorityTest, ASeatedPlayerCannotStopARunningGame) {
    ServerProcess server{{"--turn-time", "20"}};
    ASSERT_TRUE(server.start()) << server.log();
    std::vector<Player> ps;
    ps.push_back(registerPlayer(server.port(), "Ann"));
    ps.push_back(registerPlayer(server.port(), "Bob"));
    std::string roomId = seatPlayers(raw(ps), 2);
    startGame(raw(ps), roomId);
    ps[1]->sendHeaded(15, roomJson(roomId));
    auto refused = ps[1]->waitFor('1', 15);
    ASSERT_TRUE(refused);
    // Result 2 is the refusal. The answer alone would not prove that the game survived, so the
    // test goes on to look for a stop notice at the other player and then has a move relayed to
    // both.
    EXPECT_EQ(refused->result, 2);
    EXPECT_TRUE(ps[0]->quietFor('2', 17, 50)) << "no game-stopped notice";
    ps[0]->sendHeaded(8, moveJson(roomId, "H-0-0", ps[0]->playerId));
    for (auto& p : ps) {
        auto m = p->waitFor('2', 8);
        ASSERT_TRUE(m) << "the game runs on";
        EXPECT_EQ(m->str("movedata"), "H-0-0");
    }
}

// Every creation arms a room timer; the creator's next one, for the other table, closes the
// room it left empty, so that timer goes stale. Kept stale timers would grow the heap by one
// entry per creation.
TEST(MemoryTest, ManyRoomCreationsLeaveTheMemoryWhereItWas) {
    if (underSanitizer()) GTEST_SKIP() << "the sanitizer's own allocator makes RSS no measure of the server's";
    ServerProcess server{{"--request-rate", "0"}};
    ASSERT_TRUE(server.start()) << server.log();
    Player maker = registerPlayer(server.port(), "Maker");
    Player probe = registerPlayer(server.port(), "Probe");
    std::string warmUp;
    for (int table : {1, 2}) warmUp += headedFrame(6, maker->session, createJson(table));
    maker->sendRaw(warmUp);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(maker->waitFor('2', 1)) << "a room is created";
    const long before = rssKiB(server.pid());
    ASSERT_GT(before, 0);
    std::string creations;
    for (int i = 0; i < 1000; ++i) creations += headedFrame(6, maker->session, createJson(1 + i % 2));
    {
        Drain notices(maker->fd());
        for (int i = 0; i < 200 && maker->connected(); ++i) maker->sendRaw(creations);  // 200k rooms
        // Handled once every creation's notice is in and no more come (a pause of a loaded
        // machine before the last of them is no end).
        constexpr size_t kAnswered = 200000u * 100;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        size_t seen = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            size_t now = notices.bytes();
            if (now == seen && now > kAnswered) break;
            seen = now;
        }
        EXPECT_GT(notices.bytes(), kAnswered) << "every creation is answered";
    }
    probe->sendHeaded(7, "{}");
    ASSERT_TRUE(probe->waitFor('1', 7)) << "the server keeps serving";
    const long after = rssKiB(server.pid());
    EXPECT_LT(after - before, 4 * 1024) << "RSS went from " << before << " KiB to " << after << " KiB";
    EXPECT_LT(countLines(server.log()), 2000u) << "and the log stayed short";
}

// Clients that ask and never read: each made the server hold its answers (256 KiB apiece,
// 63 MB for 200) and the kernel megabytes more. The sum of what the server holds is bounded:
// past it the clients holding the most are closed and new ones refused.
TEST(MemoryTest, SilentReadersHoldNoMoreThanTheOverallBound) {
    if (underSanitizer()) GTEST_SKIP() << "the sanitizer's own allocator makes RSS no measure of the server's";
    raiseFileLimit();
    constexpr long kBoundKiB = 4 * 1024;
    ServerProcess server{{"--output-memory", std::to_string(kBoundKiB * 1024), "--max-per-address", "300",
                          "--request-rate", "0", "--registrations-per-minute", "0", "--address-log-rate", "0"}};
    ASSERT_TRUE(server.start()) << server.log();
    std::vector<Player> silent;
    for (int i = 0; i < 200; ++i) silent.push_back(registerPlayer(server.port(), "Silent"));
    Player probe = registerPlayer(server.port(), "Probe");
    const long before = rssKiB(server.pid());
    for (auto& p : silent) {
        std::string asks;  // about 200 KB of answers each, under the old per-client limit
        for (int i = 0; i < 400; ++i) asks += headedFrame(7, p->session, "{}");
        p->sendRaw(asks);
    }
    // Every request is read before the probe's, which comes last.
    probe->sendHeaded(7, "{}");
    ASSERT_TRUE(probe->waitFor('1', 7, 20000)) << "the server keeps serving";
    const long after = rssKiB(server.pid());
    EXPECT_LT(after - before, 3 * kBoundKiB) << "RSS went from " << before << " KiB to " << after << " KiB";
    EXPECT_NE(server.log().find("output memory is full"), std::string::npos) << "the heaviest holders were shed";
    RawClient late(server.port());
    late.sendLogin(loginJson("Late", true));
    EXPECT_TRUE(late.waitFor('1', 0)) << "once the holders are gone, new clients are served";
}

TEST(KeepAliveTest, SilentLoggedInConnectionsAreClosedAfterTheirKeepAlive) {
    raiseFileLimit();
    // The other limits are moved out of the way. The test opens 2,002 connections from one
    // address, under the 2,100 allowed, and registers about as many accounts within moments. The
    // idle timeout of 30 s lies beyond the 10 s the test waits for a close, so it cannot be what
    // closes them.
    ServerProcess server{{"--keepalive-floor", "0.5", "--max-per-address", "2100", "--registrations-per-minute", "0",
                          "--idle-timeout", "30", "--address-log-rate", "0"}};  // the test reads the close reason
    ASSERT_TRUE(server.start()) << server.log();
    const std::string keeperToken = "keeper-device";
    // Logs in with the keep-alive lowered from 6 to 1 by editing the JSON. If loginJson ever
    // writes that field differently, the pattern matches nothing and the login silently keeps its
    // usual value.
    auto login = [&](int recovery, const std::string* token = nullptr) {
        auto c = std::make_unique<RawClient>(server.port());
        std::string j = std::regex_replace(loginJson("Quiet", true, "", recovery, 50000, token),
                                           std::regex("\"playerkeepalive\":6"), "\"playerkeepalive\":1");
        c->sendLogin(j);
        return c;
    };
    std::vector<Player> quiet;
    for (int i = 0; i < 2000; ++i) quiet.push_back(login(0));
    Player keeper = login(30, &keeperToken);  // dropped for silence, but it may come back
    // Every answer is read before the clock starts, so what follows on these connections is
    // silence from the client.
    for (auto& c : quiet) ASSERT_TRUE(c->waitFor('1', 0, 5000)) << "every login is answered";
    auto answer = keeper->waitFor('1', 0);
    ASSERT_TRUE(answer && answer->result == 0);
    const std::string keeperId = answer->str("playerid");
    const int keeperSession = static_cast<int>(answer->num("playersessionid"));

    auto start = std::chrono::steady_clock::now();
    for (auto& c : quiet) ASSERT_TRUE(c->closedByServer(10000)) << "a silent connection stays open";
    // Taken after the whole loop, so it bounds when the last connection closed, not each one.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << "not before the keep-alive";
    ASSERT_TRUE(keeper->closedByServer(5000));
    EXPECT_NE(server.log().find("silent for longer than its keep-alive"), std::string::npos);

    RawClient back(server.port());
    // A login to the existing account with the same device token. Getting the old session id back
    // is what tells a resumed session from a fresh login.
    back.sendLogin(loginJson("Quiet", false, keeperId, 30, 50000, &keeperToken));
    auto resumed = back.waitFor('1', 0);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->result, 0);
    EXPECT_EQ(resumed->num("playersessionid"), keeperSession) << "the recovery allowance was kept";
}

TEST(ConnectionCapTest, OneAddressHoldsAtMostItsShareOfConnections) {
    ServerProcess server{{"--max-per-address", "3"}};
    ASSERT_TRUE(server.start()) << server.log();
    std::vector<Player> held;
    for (int i = 0; i < 3; ++i) held.push_back(registerPlayer(server.port(), "Holder"));
    RawClient fourth(server.port());
    EXPECT_TRUE(fourth.closedByServer(2000)) << "over the cap";
    const size_t closed = closeLines(server.log());
    held[0]->close();
    ASSERT_TRUE(server.waitForLog([&](const std::string& log) { return closeLines(log) > closed; }))
        << "the server sees the close first";
    Player again = registerPlayer(server.port(), "Later");
    EXPECT_FALSE(again->playerId.empty()) << "a freed place can be taken";
}

TEST(RequestRateTest, AFloodIsSlowedThenClosedWhileABurstIsServed) {
    ServerProcess server{{"--request-rate", "50", "--throttle-timeout", "0.5"}};
    ASSERT_TRUE(server.start()) << server.log();
    Player calm = registerPlayer(server.port(), "Calm");
    Player flood = registerPlayer(server.port(), "Flood");
    // At 50 a second five seconds' worth is 250 requests, so these 100 must all be answered
    // without the client being closed.
    std::string burst;  // well inside five seconds' worth
    for (int i = 0; i < 100; ++i) burst += headedFrame(7, calm->session, "{}");
    calm->sendRaw(burst);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(calm->waitFor('1', 7)) << "answer " << i << " of a burst";

    std::string many;
    for (int i = 0; i < 20000; ++i) many += headedFrame(7, flood->session, "{}");
    auto start = std::chrono::steady_clock::now();
    flood->sendRaw(many);
    // Counts answers until none arrives within 3 s. At 50 a second the 20,000 requests would take
    // 400 s, so the server has to give up on the client rather than work through them.
    int answered = 0;
    while (flood->waitFor('1', 7, 3000)) ++answered;
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(flood->closedByServer(1000)) << "closed for staying over the rate";
    // A burst of 250 plus 50 a second over the ten seconds allowed below comes to 750, so 1,000
    // leaves some room.
    EXPECT_LT(answered, 1000) << "slowed to about 50 a second";
    EXPECT_LT(took, std::chrono::seconds(10));
    calm->sendHeaded(7, "{}");
    EXPECT_TRUE(calm->waitFor('1', 7)) << "the calm client is served throughout";
}

TEST(LogBudgetTest, ARepeatedEventFromOneConnectionLogsAFewLinesAndASummary) {
    ServerProcess server{{"--request-rate", "0"}};
    ASSERT_TRUE(server.start()) << server.log();
    Player noisy = registerPlayer(server.port(), "Noisy");
    const size_t before = countLines(server.log());
    std::string wrong;  // each one logged as a mismatched session
    for (int i = 0; i < 20000; ++i) wrong += headedFrame(7, noisy->session + 1, "{}");
    {
        // Its answers are read all along, so the server reads every request up to the end of
        // what the client sends; at that end it closes the connection and sums up what it held.
        Drain drain(noisy->fd());
        noisy->sendRaw(wrong);
        shutdown(noisy->fd(), SHUT_WR);
        EXPECT_TRUE(server.waitForLog([](const std::string& log) { return log.find("log lines held back") != std::string::npos; }))
            << server.log();
        drain.finish();
    }
    noisy->close();
    std::string log = server.log();
    EXPECT_LT(countLines(log) - before, 100u) << "lines for 20,000 requests";
    EXPECT_NE(log.find("log lines held back"), std::string::npos);
}

TEST(RegistrationLimitTest, OneAddressRegistersOnlySoManyAccounts) {
    ServerProcess server{{"--registrations-per-minute", "3"}};
    ASSERT_TRUE(server.start()) << server.log();
    std::vector<Player> ps;
    for (int i = 0; i < 3; ++i) ps.push_back(registerPlayer(server.port(), "New"));
    RawClient fourth(server.port());
    fourth.sendLogin(loginJson("New", true));
    auto refused = fourth.waitFor('1', 0);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->result, 2);
    EXPECT_EQ(refused->item("playerid"), nullptr);
    const size_t closed = closeLines(server.log());
    ps[0]->close();
    ASSERT_TRUE(server.waitForLog([&](const std::string& log) { return closeLines(log) > closed; }));
    Player back = loginAgain(server.port(), ps[0]->playerId);
    EXPECT_EQ(back->playerId, ps[0]->playerId) << "logins of existing accounts are not limited";
}

// Many addresses (100 made 36,750 accounts a minute) meet one limit for the whole server.
TEST(RegistrationLimitTest, ManyAddressesTogetherRegisterOnlySoManyAccounts) {
    ServerProcess server{{"--registrations-per-minute", "3", "--registrations-total-per-minute", "5"}};
    ASSERT_TRUE(server.start()) << server.log();
    std::vector<int> results;
    for (int i = 0; i < 8; ++i) {
        RawClient c(server.port(), "127.0.0.1", "127.0.1." + std::to_string(i + 1));
        c.sendLogin(loginJson("New", true));
        auto answer = c.waitFor('1', 0);
        results.push_back(answer ? answer->result : -1);
    }
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0, 2, 2, 2})) << "one each from eight addresses, five in all";
}

// Text that reaches other devices must be valid UTF-8; valid text of any script passes whole.
TEST(TextTest, InvalidUtf8IsRefusedAndValidTextIsRelayedWhole) {
    ServerProcess server{{"--turn-time", "20"}};
    ASSERT_TRUE(server.start()) << server.log();
    struct Case {
        const char* what;
        std::string text;
        bool valid;
    };
    // Each refused row breaks a different rule of UTF-8. For example, ED A0 80 would decode to
    // U+D800, a surrogate, and F4 90 80 80 to U+110000, the first value past the top of Unicode.
    const Case cases[] = {
        {"bytes FF FE", "\xff\xfe", false},
        {"overlong NUL", "a\xc0\x80", false},
        {"lone continuation", "\x80", false},
        {"cut short", "Zo\xc3", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false},
        {"accents and a die", "Zo\xc3\xab \xf0\x9f\x8e\xb2", true},
        {"plain", "hello", true},
    };
    Player ann = registerPlayer(server.port(), "Ann");
    Player bob = registerPlayer(server.port(), "Bob");
    std::string roomId = seatPlayers({ann.get(), bob.get()}, 2);
    for (const Case& c : cases) {
        // The text goes into the JSON as raw bytes, with no escaping. A new row must therefore
        // hold no quote, backslash or control character, nor a dollar sign, which the regex
        // replacement for the name would interpret.
        const std::string quoted = "\"" + c.text + "\"";
        ann->sendHeaded(3, "{\"chat\":" + quoted + "}");
        auto answer = ann->waitFor('1', 3);
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->result, c.valid ? 0 : 4) << "chat: " << c.what;
        // A relayed text ends the wait as soon as it arrives, so it can be given 2 s; a text that
        // must not arrive always costs the full wait, hence the short one.
        auto heard = bob->waitFor('2', 9, c.valid ? 2000 : 50);
        EXPECT_EQ(heard.has_value(), c.valid) << "chat relayed: " << c.what;
        if (heard) {
            EXPECT_EQ(heard->str("chat"), c.text);
        }

        // The same text as a player name, on a new connection for each case because the name is
        // given at login.
        RawClient named(server.port());
        named.sendLogin(std::regex_replace(loginJson("x", true), std::regex("\"playername\":\"x\""),
                                           "\"playername\":" + quoted));
        auto login = named.waitFor('1', 0);
        ASSERT_TRUE(login) << c.what;
        EXPECT_EQ(login->result, c.valid ? 0 : 4) << "name: " << c.what;
        if (c.valid) {
            EXPECT_EQ(login->str("playername"), c.text);
        }

        // The same text as a room name. The notice of a new room is the sign of success here, and
        // its absence for 100 ms stands for the refusal.
        ann->sendHeaded(6, "{\"roomowner\":" + quoted + ",\"maxuser\":2,\"goldenroom\":5}");
        auto created = ann->waitFor('2', 1, c.valid ? 2000 : 100);
        EXPECT_EQ(created.has_value(), c.valid) << "room name: " << c.what;
    }
}
