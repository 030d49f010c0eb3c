// Online play over a network that misbehaves, with copies of the real gridlark program: a short
// cut mid-game is recovered and both screens agree afterwards, a slow and choppy link plays on,
// a trip to the background keeps the seat, a long cut ends in the notice, copies that choose a
// table together meet in one room, and a server that never answers the login ends in the
// connection alert.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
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
#include "match/MatchEvents.h"
#include "LoopbackListener.h"

namespace e2etest {
namespace {

using namespace std::chrono_literals;

const std::string kShots = GRIDLARK_E2E_SHOTS;

namespace events = gridlark::events;

DeviceOptions realCopy(const std::string& name) {
    DeviceOptions o;
    o.name = name;
    o.table = 0;  // the 1000-chip table
    o.seats = 2;
    o.realGame = true;
    return o;
}

// Both copies are in a running match and have paid the 1000-chip fee.
::testing::AssertionResult bothPlaying(Device& a, Device& b) {
    for (Device* d : {&a, &b}) {
        ::testing::AssertionResult paid = startedAndPaid(*d, 1000);
        if (!paid) return paid;
    }
    return ::testing::AssertionSuccess();
}

// The winner every copy named in its last game-over event, or -1.
int winnerOf(Device& d) {
    int winner = -1;
    for (const Event& e : d.events().all())
        if (e.name == events::kGameOver) winner = e.number("winner", -1);
    return winner;
}


// A game in progress as the driver knows it: the lines drawn and the seat on move.
struct Table {
    std::vector<Device*> seats;
    std::set<std::string> drawn;
    int onMove = 0;
    bool ended = false;
    std::string failure;

    // Both copies play a match: the seats are theirs in the room's order.
    ::testing::AssertionResult seat(Device& a, Device& b) {
        ::testing::AssertionResult playing = bothPlaying(a, b);
        if (!playing) return playing;
        seats = seatOrder({&a, &b});
        if (seats.size() != 2) return ::testing::AssertionFailure() << "the copies do not hold one seat each";
        return ::testing::AssertionSuccess();
    }

    std::string nextLine() const {
        for (const std::string& l : commontest::boardLineNames())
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
                    failure = "no turn change within 30 s after " + line + "\n" + story(*d);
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
        d.events().pump(100ms);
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

bool leftDuring(Device& d) {
    for (const Event& e : d.events().all())
        if (e.name == events::kPlayerLeft) return true;
    return false;
}

TEST_F(Recovery, AShortCutMidGameIsRecoveredAndBothScreensAgree) {
    RoomServer server(15);
    ASSERT_TRUE(server.ok());
    FaultProxy proxy(server.port());
    ASSERT_TRUE(proxy.ok());
    Device ana(proxy.port(), realCopy("Ana"), dirs[0].path());  // her network is the bad one
    ASSERT_TRUE(ana.waitForEvent(events::kRoomJoined, 30s)) << story(ana);
    Device ben(server, realCopy("Ben"), dirs[1].path());
    Table table;
    ASSERT_TRUE(table.seat(ana, ben));
    const int benSeat = table.seats[0] == &ben ? 0 : 1;

    // A few lines, then on Ben's turn Ana's connection goes and stays away for 3 s.
    ASSERT_TRUE(table.play(6, {&ana, &ben})) << table.failure;
    if (table.onMove != benSeat) {
        ASSERT_TRUE(table.play(1, {&ana, &ben})) << table.failure;
    }
    ASSERT_EQ(table.onMove, benSeat);
    proxy.cutAndRefuseFor(3s);
    ASSERT_TRUE(ana.waitForEvent(events::kReconnecting, 10s)) << story(ana);
    ana.shot(kShots + "/reconnecting-ana.png");
    ASSERT_TRUE(table.play(1, {&ben})) << table.failure;  // Ben keeps drawing
    ASSERT_NE(table.onMove, benSeat);
    const std::optional<Event> back = ana.waitForEvent(events::kResynced, 30s);
    ASSERT_TRUE(back) << story(ana);
    EXPECT_EQ(back->number("seat"), table.onMove);
    EXPECT_EQ(back->number("lines"), static_cast<int>(table.drawn.size()));
    // Her clock restarts from the server's (here a 15 s turn, so a whole turn of ours is left).
    EXPECT_GE(back->number("clock", -1), 0);
    EXPECT_LE(back->number("clock", -1), 100);
    ana.shot(kShots + "/recovered-ana.png");

    const std::set<std::string> onAna = drawnOnScreen(ana, kShots + "/recovered-ana.txt");
    const std::set<std::string> onBen = drawnOnScreen(ben, kShots + "/recovered-ben.txt");
    EXPECT_EQ(onAna, table.drawn);
    EXPECT_EQ(onBen, table.drawn);

    ASSERT_TRUE(table.play(80, {&ana, &ben})) << table.failure;
    ASSERT_TRUE(table.ended);
    const int winner = winnerOf(ana);
    ASSERT_TRUE(winner == 0 || winner == 1) << story(ana);
    EXPECT_EQ(winnerOf(ben), winner);
    EXPECT_FALSE(leftDuring(ana)) << "nobody was removed\n" << story(ana);
    EXPECT_FALSE(leftDuring(ben)) << "nobody was removed\n" << story(ben);
    Device* won = table.seats[static_cast<size_t>(winner)];
    Device* lost = table.seats[static_cast<size_t>(1 - winner)];
    EXPECT_EQ(won->quit(), 0);
    EXPECT_EQ(lost->quit(), 0);
    EXPECT_EQ(won->intSetting("availablechips"), 50000 - 1000 + 2000);
    EXPECT_EQ(lost->intSetting("availablechips"), 50000 - 1000);
}

// Every byte late and in pieces of a few bytes: the frames are put together again and play goes on.
TEST_F(Recovery, ASlowChoppyNetworkStillPlaysTheSameGame) {
    RoomServer server(15);
    ASSERT_TRUE(server.ok());
    FaultProxy proxy(server.port());
    ASSERT_TRUE(proxy.ok());
    proxy.setDelay(60ms);
    proxy.setSplit(5);
    Device ana(proxy.port(), realCopy("Ana"), dirs[0].path());
    ASSERT_TRUE(ana.waitForEvent(events::kRoomJoined, 30s)) << story(ana);
    Device ben(server, realCopy("Ben"), dirs[1].path());
    Table table;
    ASSERT_TRUE(table.seat(ana, ben));
    ASSERT_TRUE(table.play(8, {&ana, &ben})) << table.failure;
    EXPECT_EQ(drawnOnScreen(ana, kShots + "/choppy-ana.txt"), table.drawn);
    EXPECT_EQ(drawnOnScreen(ben, kShots + "/choppy-ben.txt"), table.drawn);
    EXPECT_EQ(ana.quit(), 0);
    EXPECT_EQ(ben.quit(), 0);
}

TEST_F(Recovery, AGlanceAtAnotherAppKeepsTheSeat) {
    RoomServer server(15);
    ASSERT_TRUE(server.ok());
    Device ana(server, realCopy("Ana"), dirs[0].path());
    ASSERT_TRUE(ana.waitForEvent(events::kRoomJoined, 30s)) << story(ana);
    Device ben(server, realCopy("Ben"), dirs[1].path());
    Table table;
    ASSERT_TRUE(table.seat(ana, ben));
    ASSERT_TRUE(table.play(2, {&ana, &ben})) << table.failure;

    ana.send("background");
    std::this_thread::sleep_for(2s);  // the app is off the screen for real time; its loop is stopped
    ana.send("foreground");
    const std::optional<Event> back = ana.waitForEvent(events::kResynced, 10s);
    ASSERT_TRUE(back) << story(ana);
    EXPECT_EQ(back->number("lines"), static_cast<int>(table.drawn.size()));
    ASSERT_TRUE(table.play(2, {&ana, &ben})) << table.failure;
    EXPECT_FALSE(leftDuring(ben)) << "nobody signed out\n" << story(ben);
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
    ASSERT_TRUE(ana.waitForEvent(events::kRoomJoined, 30s)) << story(ana);
    Device ben(server, realCopy("Ben"), dirs[1].path());
    ASSERT_TRUE(bothPlaying(ana, ben));
    proxy.cutAndRefuseFor(60s);
    ASSERT_TRUE(ana.waitForEvent(events::kReconnecting, 10s)) << story(ana);
    ASSERT_TRUE(ana.waitForEvent(events::kConnectionLost, 60s)) << story(ana);  // tries at 2, 6 and 38 s
    ana.send("wait 0.5");
    ana.send("shot " + kShots + "/connection-lost-notice.png");
    ana.send("expect-text was lost.");
    EXPECT_EQ(ana.quit(), 0) << story(ana);
    EXPECT_EQ(ben.quit(), 0);
}

TEST_F(Recovery, TwoCopiesChoosingATableTogetherMeetInOneRoom) {
    RoomServer server(15);
    ASSERT_TRUE(server.ok());
    Device ana(server, realCopy("Ana"), dirs[0].path());
    Device ben(server, realCopy("Ben"), dirs[1].path());
    ASSERT_TRUE(bothPlaying(ana, ben));
    EXPECT_EQ(seatOrder({&ana, &ben}).size(), 2u) << "one seat each in one room";
    EXPECT_EQ(ana.quit(), 0);
    EXPECT_EQ(ben.quit(), 0);
    const std::string room = ana.settings()["roomid"];
    EXPECT_FALSE(room.empty());
    EXPECT_EQ(ben.settings()["roomid"], room);
    EXPECT_TRUE(ana.settings()["virtualplayerId"].empty()) << "nobody asked for a system player";
    EXPECT_TRUE(ben.settings()["virtualplayerId"].empty()) << "nobody asked for a system player";
}

TEST_F(Recovery, AServerThatNeverAnswersTheLoginEndsInTheConnectionAlert) {
    // Connections are taken by the kernel's backlog and never read, let alone answered.
    const commontest::Listening silent = commontest::listenOnLoopback(4);
    Device ana(silent.port, realCopy("Ana"), dirs[0].path());
    ASSERT_TRUE(ana.waitForEvent(events::kSearchStarted, 20s)) << story(ana);
    // The connect comes a second after the search screen; its login answer is awaited 10 s.
    ana.send("wait 8");
    ana.send("expect-no-text Connection to the server is failed.");
    ana.send("wait 5");
    ana.send("expect-text Connection to the server is failed.");
    EXPECT_EQ(ana.quit(30s), 0) << story(ana);
    close(silent.fd);
}

}  // namespace
}  // namespace e2etest
