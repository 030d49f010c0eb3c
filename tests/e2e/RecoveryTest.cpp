// Online play over a network that misbehaves, with copies of the real gridlark program: a short
// cut mid-game is recovered and both screens agree afterwards, a long one ends in the notice,
// copies that choose a table together meet in one room, and a server that never answers the
// login ends in the connection alert.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "FaultProxy.h"
#include "Fleet.h"
#include "MatchPlay.h"

namespace e2e {
namespace {

const std::string kShots = GRIDLARK_E2E_SHOTS;

DeviceOptions realCopy(const std::string& name) {
    DeviceOptions o;
    o.name = name;
    o.table = 0;  // the 1000-chip table
    o.seats = 2;
    o.realGame = true;
    return o;
}

std::string accountOf(Device& d) {
    static const std::regex id("account id from server:- ([0-9a-zA-Z]+) and the score");
    const auto deadline = Clock::now() + 30s;
    for (;;) {
        std::smatch m;
        if (std::regex_search(d.log(), m, id)) return m[1].str();
        if (Clock::now() > deadline) return "";
        d.pump(100ms);
    }
}

// The copies in the server's seat order.
std::vector<Device*> inSeatOrder(RoomServer& server, const std::vector<Device*>& copies) {
    std::map<std::string, Device*> byId;
    for (Device* d : copies) byId[accountOf(*d)] = d;
    server.process().pump(0ms);
    static const std::regex took("player ([0-9a-f]+) took seat ([0-9]+) of");
    std::map<int, Device*> bySeat;
    const std::string& log = server.process().errorText();
    for (auto it = std::sregex_iterator(log.begin(), log.end(), took); it != std::sregex_iterator(); ++it)
        bySeat[std::atoi((*it)[2].str().c_str())] = byId.count((*it)[1].str()) ? byId[(*it)[1].str()] : nullptr;
    std::vector<Device*> ordered;
    for (auto& [seat, d] : bySeat) ordered.push_back(d);
    return ordered;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A game in progress as the driver knows it: the lines drawn and the seat on move.
struct Table {
    std::vector<Device*> seats;
    std::set<std::string> drawn;
    int onMove = 0;
    bool ended = false;
    std::string failure;

    std::string nextLine() const {
        for (const std::string& l : allLines())
            if (!drawn.count(l)) return l;
        return "";
    }

    // The seat on move draws the next free line and every copy in `watching` reports the turn
    // change (or the end); `lines` times, or until the game is over or `until` holds.
    bool play(int lines, const std::vector<Device*>& watching, const std::function<bool()>& until = {}) {
        for (int i = 0; i < lines && !ended; ++i) {
            if (until && until()) return true;
            const std::string line = nextLine();
            seats[static_cast<size_t>(onMove)]->tap(line);
            int announced = -2;
            for (Device* d : watching) {
                announced = nextTurn(*d, 30s);
                if (announced == -2) {
                    failure = "no turn change within 30 s after " + line;
                    return false;
                }
            }
            drawn.insert(line);
            if (announced == -1) ended = true;
            else onMove = announced;
        }
        return true;
    }
};

// The board lines a copy shows as drawn: line buttons that take no more touches.
std::set<std::string> drawnOnScreen(Device& d, const std::string& file) {
    std::filesystem::remove(file);
    d.send("dump " + file);
    static const std::regex row("name=\"([HV]-[0-9]+-[0-9]+)\" tag=-?[0-9]+ box=\\([^)]*\\) touch=off");
    std::set<std::string> lines;
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline) {
        d.pump(100ms);
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string dump = text.str();
        if (dump.empty() || dump.back() != '\n' || dump.find("name=\"H-0-0\"") == std::string::npos) continue;
        for (auto it = std::sregex_iterator(dump.begin(), dump.end(), row); it != std::sregex_iterator(); ++it)
            lines.insert((*it)[1].str());
        return lines;
    }
    return lines;
}

class Recovery : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(kShots); }
    TempDir dirs[2];
};

TEST_F(Recovery, AShortCutMidGameIsRecoveredAndBothScreensAgree) {
    RoomServer server(15);
    ASSERT_TRUE(server.ok());
    FaultProxy proxy(server.port());
    ASSERT_TRUE(proxy.ok());
    Device ana(proxy.port(), realCopy("Ana"), dirs[0].path());  // her network is the bad one
    ASSERT_TRUE(server.waitForLog("took seat 0 of 2", 30s)) << ana.log();
    Device ben(server, realCopy("Ben"), dirs[1].path());
    ASSERT_TRUE(server.waitForLog("game started with 2 seats", 40s)) << ben.log();
    ASSERT_TRUE(ana.waitForLog("Deduct Point:- 1000", 20s));
    ASSERT_TRUE(ben.waitForLog("Deduct Point:- 1000", 20s));
    Table table;
    table.seats = inSeatOrder(server, {&ana, &ben});
    ASSERT_EQ(table.seats.size(), 2u);
    ASSERT_TRUE(table.seats[0] && table.seats[1]);
    const int benSeat = table.seats[0] == &ben ? 0 : 1;

    // A few lines, then on Ben's turn Ana's connection goes and stays away for 3 s.
    ASSERT_TRUE(table.play(6, {&ana, &ben}, [&] { return false; })) << table.failure;
    if (table.onMove != benSeat) ASSERT_TRUE(table.play(1, {&ana, &ben})) << table.failure;
    ASSERT_EQ(table.onMove, benSeat);
    proxy.cutAndRefuseFor(3s);
    ASSERT_TRUE(ana.waitForLog("session lost; reconnecting", 10s)) << ana.log();
    ana.shot(kShots + "/reconnecting-ana.png");
    ASSERT_TRUE(table.play(1, {&ben})) << table.failure;  // Ben keeps drawing
    ASSERT_NE(table.onMove, benSeat);
    ASSERT_TRUE(ana.waitForLog("resynced with room", 30s)) << ana.log();
    ana.pump(0ms);
    ana.setLogCursor(ana.log().size());
    ana.shot(kShots + "/recovered-ana.png");

    const std::set<std::string> onAna = drawnOnScreen(ana, kShots + "/recovered-ana.txt");
    const std::set<std::string> onBen = drawnOnScreen(ben, kShots + "/recovered-ben.txt");
    EXPECT_EQ(onAna, table.drawn);
    EXPECT_EQ(onBen, table.drawn);

    ASSERT_TRUE(table.play(80, {&ana, &ben})) << table.failure;
    ASSERT_TRUE(table.ended);
    ASSERT_TRUE(server.waitForLog("game over, seat ", 10s));
    server.process().pump(0ms);
    EXPECT_EQ(server.process().errorText().find("removed after"), std::string::npos) << "nobody was removed";
    EXPECT_GE(count(server.process().errorText(), "resumed session"), 1u);
    static const std::regex over("game over, seat ([0-9]+) ");
    std::smatch m;
    const std::string serverLog = server.process().errorText();
    ASSERT_TRUE(std::regex_search(serverLog, m, over));
    const int winner = std::atoi(m[1].str().c_str());
    Device* won = table.seats[static_cast<size_t>(winner)];
    Device* lost = table.seats[static_cast<size_t>(1 - winner)];
    EXPECT_EQ(won->quit(), 0);
    EXPECT_EQ(lost->quit(), 0);
    EXPECT_EQ(won->intSetting("availablechips"), 50000 - 1000 + 2000);
    EXPECT_EQ(lost->intSetting("availablechips"), 50000 - 1000);
}

TEST_F(Recovery, AGlanceAtAnotherAppKeepsTheSeat) {
    RoomServer server(15);
    ASSERT_TRUE(server.ok());
    Device ana(server, realCopy("Ana"), dirs[0].path());
    ASSERT_TRUE(server.waitForLog("took seat 0 of 2", 30s)) << ana.log();
    Device ben(server, realCopy("Ben"), dirs[1].path());
    ASSERT_TRUE(server.waitForLog("game started with 2 seats", 40s)) << ben.log();
    ASSERT_TRUE(ana.waitForLog("Deduct Point:- 1000", 20s));
    ASSERT_TRUE(ben.waitForLog("Deduct Point:- 1000", 20s));
    Table table;
    table.seats = inSeatOrder(server, {&ana, &ben});
    ASSERT_EQ(table.seats.size(), 2u);
    ASSERT_TRUE(table.seats[0] && table.seats[1]);
    ASSERT_TRUE(table.play(2, {&ana, &ben})) << table.failure;

    ana.send("background");
    std::this_thread::sleep_for(2s);  // the app is off the screen for real time; its loop is stopped
    ana.send("foreground");
    ASSERT_TRUE(ana.waitForLog("with the seat kept", 10s)) << ana.log();
    ASSERT_TRUE(ana.waitForLog("resynced with room", 10s)) << ana.log();
    ana.pump(0ms);
    ana.setLogCursor(ana.log().size());
    ASSERT_TRUE(table.play(2, {&ana, &ben})) << table.failure;
    server.process().pump(0ms);
    EXPECT_EQ(server.process().errorText().find(" left ("), std::string::npos) << "nobody signed out";
    EXPECT_EQ(drawnOnScreen(ana, kShots + "/background-ana.txt"), table.drawn);
    EXPECT_EQ(ana.quit(), 0);
    EXPECT_EQ(ben.quit(), 0);
}

TEST_F(Recovery, ACutThatOutlastsTheRecoveryEndsInTheConnectionLostNotice) {
    RoomServer server(15);
    ASSERT_TRUE(server.ok());
    FaultProxy proxy(server.port());
    ASSERT_TRUE(proxy.ok());
    Device ana(proxy.port(), realCopy("Ana"), dirs[0].path());
    ASSERT_TRUE(server.waitForLog("took seat 0 of 2", 30s)) << ana.log();
    Device ben(server, realCopy("Ben"), dirs[1].path());
    ASSERT_TRUE(server.waitForLog("game started with 2 seats", 40s)) << ben.log();
    ASSERT_TRUE(ana.waitForLog("Deduct Point:- 1000", 20s));
    proxy.cutAndRefuseFor(60s);
    ASSERT_TRUE(ana.waitForLog("session lost; reconnecting", 10s)) << ana.log();
    ASSERT_TRUE(ana.waitForLog("show ads message :The connection to the server", 40s)) << ana.log();
    ana.send("wait 0.5");
    ana.send("shot " + kShots + "/connection-lost-notice.png");
    ana.send("expect-text was lost.");
    EXPECT_EQ(ana.quit(), 0) << ana.log();
    EXPECT_EQ(ben.quit(), 0);
}

TEST_F(Recovery, TwoCopiesChoosingATableTogetherMeetInOneRoom) {
    RoomServer server(15);
    ASSERT_TRUE(server.ok());
    Device ana(server, realCopy("Ana"), dirs[0].path());
    Device ben(server, realCopy("Ben"), dirs[1].path());
    ASSERT_TRUE(server.waitForLog("game started with 2 seats", 40s)) << ana.log() << ben.log();
    EXPECT_EQ(ana.quit(), 0);
    EXPECT_EQ(ben.quit(), 0);
    server.process().pump(0ms);
    const std::string log = server.process().errorText();
    EXPECT_EQ(count(log, " created by player "), 1u) << log;
    EXPECT_EQ(log.find("system player"), std::string::npos) << log;
    EXPECT_EQ(ana.settings()["roomid"], ben.settings()["roomid"]);
}

TEST_F(Recovery, AServerThatNeverAnswersTheLoginEndsInTheConnectionAlert) {
    // Connections are taken by the kernel's backlog and never read, let alone answered.
    int silent = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    socklen_t len = sizeof addr;
    getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
    const auto start = Clock::now();
    Device ana(ntohs(addr.sin_port), realCopy("Ana"), dirs[0].path());
    ASSERT_TRUE(ana.waitForLog("no answer to the login", 30s)) << ana.log();
    EXPECT_LT(Clock::now() - start, 20s) << "about ten seconds after the connect";
    ana.send("wait 0.5");
    ana.send("expect-text Connection to the server is failed.");
    EXPECT_EQ(ana.quit(), 0) << ana.log();
    close(silent);
}

}  // namespace
}  // namespace e2e
