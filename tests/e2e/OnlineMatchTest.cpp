// Whole online matches on loopback: two and four copies at a table, a system player, leaving,
// removal for skipped turns, chat, nobody found, and the server going away.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include "Fleet.h"
#include "MatchPlay.h"

namespace e2e {
namespace {

const std::string kShots = GRIDLARK_E2E_SHOTS;

// Keeps a copy's whole log beside the screenshots (for a failure's post-mortem); returns the file.
std::string keepLog(const Device& d, const std::string& name) {
    const std::string file = kShots + "/" + name + ".log";
    std::ofstream(file) << d.log();
    return file;
}

// The end of a log, for a failure's message.
std::string tail(const std::string& log, size_t bytes = 4000) {
    return log.size() > bytes ? log.substr(log.size() - bytes) : log;
}

// The account id each copy got at its login, from its log.
std::string accountOf(Device& d) {
    static const std::regex id("account id from server:- ([0-9a-zA-Z]+) and the score");
    const auto deadline = Clock::now() + 30s;
    for (;;) {
        std::smatch m;
        const std::string& log = d.log();
        if (std::regex_search(log, m, id)) return m[1].str();
        if (Clock::now() > deadline) return "";
        d.pump(100ms);
    }
}

// Seat order from the server's log: seat index -> player id.
std::map<int, std::string> seatsFromServer(RoomServer& server) {
    server.process().pump(0ms);
    std::map<int, std::string> seats;
    static const std::regex took("player ([0-9a-f]+) took seat ([0-9]+) of");
    const std::string& log = server.process().errorText();
    for (auto it = std::sregex_iterator(log.begin(), log.end(), took); it != std::sregex_iterator(); ++it)
        seats[std::atoi((*it)[2].str().c_str())] = (*it)[1].str();
    return seats;
}

// The copies in seat order.
std::vector<Device*> inSeatOrder(RoomServer& server, const std::vector<Device*>& copies) {
    std::map<std::string, Device*> byId;
    for (Device* d : copies) byId[accountOf(*d)] = d;
    std::vector<Device*> ordered;
    for (auto& [seat, id] : seatsFromServer(server)) {
        auto it = byId.find(id);
        ordered.push_back(it == byId.end() ? nullptr : it->second);
    }
    return ordered;
}

int winnerSeat(RoomServer& server) {
    static const std::regex over("game over, seat ([0-9]+) ");
    std::smatch m;
    const std::string& log = server.process().errorText();
    return std::regex_search(log, m, over) ? std::atoi(m[1].str().c_str()) : -1;
}

class OnlineMatch : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(kShots); }
    TempDir dirs[4];
};

TEST_F(OnlineMatch, TwoPlayersPayIntoThePotPlayAGameAndTheWinnerTakesIt) {
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    Device ana(server, {"Ana", 0, 2}, dirs[0].path());
    ASSERT_TRUE(server.waitForLog("took seat 0 of 2", 30s)) << ana.log();
    Device ben(server, {"Ben", 0, 2}, dirs[1].path());
    ASSERT_TRUE(server.waitForLog("game started with 2 seats", 40s)) << ben.log();
    ASSERT_TRUE(ana.waitForLog("Deduct Point:- 1000", 20s));
    ASSERT_TRUE(ben.waitForLog("Deduct Point:- 1000", 20s));
    std::vector<Device*> seats = inSeatOrder(server, {&ana, &ben});
    ASSERT_EQ(seats.size(), 2u);
    PlayResult played = playWholeGame(seats, nullptr, [&](int moves) {
        if (moves != 30) return;
        for (Device* d : {&ana, &ben}) d->send("wait 1.2");  // the fees have reached the pot
        ana.shot(kShots + "/online-2seat-ana.png");
        ben.shot(kShots + "/online-2seat-ben.png");
    });
    ASSERT_TRUE(played.ended) << played.failure;
    ASSERT_TRUE(server.waitForLog("game over, seat ", 10s));
    const int winner = winnerSeat(server);
    ASSERT_TRUE(winner == 0 || winner == 1);
    // The winner's copy asks for the next game five seconds later.
    ASSERT_TRUE(server.waitForLog("game started with 2 seats", 20s));
    Device* won = seats[static_cast<size_t>(winner)];
    Device* lost = seats[static_cast<size_t>(1 - winner)];
    EXPECT_EQ(won->quit(), 0);
    EXPECT_EQ(lost->quit(), 0);
    EXPECT_EQ(won->intSetting("availablechips"), 50000 - 1000 + 2000);
    EXPECT_EQ(lost->intSetting("availablechips"), 50000 - 1000);
    EXPECT_EQ(won->intSetting("playergamewin"), 1);
    EXPECT_EQ(lost->intSetting("playergamewin"), 0);
    EXPECT_EQ(won->intSetting("playedgame"), 1);
    EXPECT_EQ(lost->intSetting("playedgame"), 1);
}

TEST_F(OnlineMatch, TheFourSeatSearchScreenShowsTheFirstOpponentFound) {
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    Device a(server, {"Ana", 1, 4}, dirs[0].path());
    ASSERT_TRUE(server.waitForLog("took seat 0 of 4", 30s)) << tail(a.log());
    Device b(server, {"Ben", 1, 4}, dirs[1].path());
    ASSERT_TRUE(server.waitForLog("took seat 1 of 4", 30s)) << tail(b.log());
    a.send("wait 0.8");
    a.send("expect-text Ben");
    a.send("expect-text Searching Player..");
    a.shot(kShots + "/online-4seat-search-one-found.png");
    EXPECT_EQ(a.quit(), 0) << tail(a.log());
    EXPECT_EQ(b.quit(), 0);
}

TEST_F(OnlineMatch, FourPlayersFillATableAndPlayItOut) {
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    Device a(server, {"Ana", 1, 4}, dirs[0].path());
    ASSERT_TRUE(server.waitForLog("took seat 0 of 4", 30s)) << tail(a.log());
    // The other three at once, inside the five-second count-down the second one starts.
    Device b(server, {"Ben", 1, 4}, dirs[1].path());
    Device c(server, {"Cy", 1, 4}, dirs[2].path());
    Device d(server, {"Dee", 1, 4}, dirs[3].path());
    ASSERT_TRUE(server.waitForLog("game started with 4 seats", 40s)) << tail(server.process().errorText());
    for (Device* x : {&a, &b, &c, &d}) ASSERT_TRUE(x->waitForLog("Deduct Point:- 2000", 20s));
    std::vector<Device*> seats = inSeatOrder(server, {&a, &b, &c, &d});
    ASSERT_EQ(seats.size(), 4u);
    PlayResult played = playWholeGame(seats);
    ASSERT_TRUE(played.ended) << played.failure;
    ASSERT_TRUE(server.waitForLog("game over, seat ", 10s));
    const int winner = winnerSeat(server);
    ASSERT_GE(winner, 0);
    for (Device* x : seats) EXPECT_EQ(x->quit(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(seats[static_cast<size_t>(i)]->intSetting("availablechips"), i == winner ? 50000 + 6000 : 48000);
}

TEST_F(OnlineMatch, APlayerLeftAloneGetsASystemPlayerAndPlaysItsGameOut) {
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    Device ana(server, {"Ana", 0, 2}, dirs[0].path());
    ASSERT_TRUE(server.waitForLog("system player ", 30s)) << ana.log();
    ASSERT_TRUE(server.waitForLog("game started with 2 seats", 20s));
    ASSERT_TRUE(ana.waitForLog("Deduct Point:- 1000", 20s));
    // Seat 0 is ours, seat 1 the system player this copy plays for.
    PlayResult played = playWholeGame({&ana, nullptr}, nullptr);
    ASSERT_TRUE(played.ended) << played.failure << " (log: " << keepLog(ana, "system-player-ana") << ")\n"
                              << tail(server.process().errorText());
    EXPECT_GT(played.moves, 0);
    EXPECT_LT(played.moves, 67);  // the system player drew the others
    EXPECT_TRUE(server.waitForLog("game over, seat ", 10s));
    EXPECT_EQ(ana.quit(), 0);
}

TEST_F(OnlineMatch, LeavingByTheBackButtonGivesTheOtherAWalkOver) {
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    Device ana(server, {"Ana", 0, 2}, dirs[0].path());
    ASSERT_TRUE(server.waitForLog("took seat 0 of 2", 30s));
    Device ben(server, {"Ben", 0, 2}, dirs[1].path());
    ASSERT_TRUE(server.waitForLog("game started with 2 seats", 40s));
    ASSERT_TRUE(ana.waitForLog("Deduct Point:- 1000", 20s));
    ASSERT_TRUE(ben.waitForLog("Deduct Point:- 1000", 20s));
    ben.tap("back");
    ben.send("wait 0.3");  // the question pops in: leaving forfeits the fee
    ben.send("expect-text Leave this match?");
    ben.tap("leave-yes");
    ASSERT_TRUE(ben.waitForLog("e2e: menu", 15s)) << tail(ben.log());
    ASSERT_TRUE(ana.waitForLog("left user name :Ben", 15s)) << tail(ana.log());
    ana.send("wait 1");
    ana.send("expect-text has left the game.");
    EXPECT_EQ(ana.quit(), 0) << ana.log();
    EXPECT_EQ(ben.quit(), 0);
    EXPECT_EQ(ana.intSetting("availablechips"), 50000 - 1000 + 2000);
    EXPECT_EQ(ana.intSetting("playergamewin"), 1);
    EXPECT_EQ(ben.intSetting("availablechips"), 50000 - 1000);
}

TEST_F(OnlineMatch, TwoTurnsRunOutAndThePlayerIsRemoved) {
    RoomServer server(2);
    ASSERT_TRUE(server.ok());
    Device ana(server, {"Ana", 0, 2}, dirs[0].path());
    ASSERT_TRUE(server.waitForLog("took seat 0 of 2", 30s));
    Device ben(server, {"Ben", 0, 2}, dirs[1].path());
    ASSERT_TRUE(server.waitForLog("game started with 2 seats", 40s));
    // Nobody draws: seat 0 lets its turns run out first and is removed at its second.
    ASSERT_TRUE(server.waitForLog("removed after", 40s));
    std::vector<Device*> seats = inSeatOrder(server, {&ana, &ben});
    ASSERT_EQ(seats.size(), 2u);
    Device* removed = seats[0];
    ASSERT_TRUE(removed->waitForLog("e2e: notice", 15s)) << tail(removed->log());
    removed->send("wait 0.5");
    removed->send("expect-text You have skipped two");
    EXPECT_EQ(removed->quit(), 0) << removed->log();
    EXPECT_EQ(removed->intSetting("tag"), 166);
    EXPECT_EQ(seats[1]->quit(), 0);
}

// Waits for the chat panel, which is built separately: enabled when it lands.
TEST_F(OnlineMatch, ChatReachesTheOtherCopyAndTheEchoAddsNothing) {
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    Device ana(server, {"Ana", 0, 2}, dirs[0].path());
    ASSERT_TRUE(server.waitForLog("took seat 0 of 2", 30s));
    Device ben(server, {"Ben", 0, 2}, dirs[1].path());
    ASSERT_TRUE(server.waitForLog("game started with 2 seats", 40s));
    // The search screen is gone once the game runs on both copies.
    ASSERT_TRUE(ana.waitForLog("Deduct Point:- 1000", 20s));
    ASSERT_TRUE(ben.waitForLog("Deduct Point:- 1000", 20s));
    ana.tap("chat");
    ana.send("wait 0.3");
    ana.send("tap-text Thanks");
    ana.send("wait 0.3");
    ana.tap("chat");
    ana.send("wait 0.3");
    ana.send("tap-text Enter your Message");  // the field, by its placeholder
    ana.send("wait 0.4");  // the field and SEND move up above the keyboard
    ana.send("type hello there");
    ana.send("tap-text SEND");
    ana.send("wait 1");
    ana.send("dump " + dirs[0].path() + "/tree.txt");
    ben.send("wait 2.5");
    ben.send("expect-text Ana: hello there");  // the bubble shows the latest line
    ben.tap("chat");
    ben.send("wait 0.5");
    ben.send("expect-text Ana: Thanks");  // the history holds both
    ben.send("expect-text Ana: hello there");
    ben.shot(kShots + "/online-chat-panel-history.png");
    EXPECT_EQ(ben.quit(20s), 0) << ben.log();
    EXPECT_EQ(ana.quit(20s), 0) << ana.log();
    std::ifstream tree(dirs[0].path() + "/tree.txt");
    std::string text((std::istreambuf_iterator<char>(tree)), std::istreambuf_iterator<char>());
    size_t count = 0;
    for (size_t at = text.find("Ana: Thanks"); at != std::string::npos; at = text.find("Ana: Thanks", at + 1)) ++count;
    EXPECT_EQ(count, 1u) << text;  // the history line, once (the bubble shows the later message)
}

// A port that takes connections and never answers: a server that has stopped working.
class SilentPort {
public:
    SilentPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd_, 8) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~SilentPort() { close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(OnlineMatch, NobodyFoundInFortyFiveSecondsEndsInTheMenu) {
    // The server takes the connection and never answers: no room, so no system player either.
    SilentPort silent;
    ASSERT_GT(silent.port(), 0);
    Device ana(silent.port(), {"Ana", 0, 2}, dirs[0].path());
    ASSERT_TRUE(ana.waitForLog("drawBoard", 20s));
    ana.send("wait 43");
    ana.send("expect-no-text No Player Found");
    ana.send("wait 1.5");
    ana.send("expect-text No Player Found");
    ASSERT_TRUE(ana.waitForLog("e2e: menu", 70s)) << ana.log();
    EXPECT_EQ(ana.quit(), 0) << ana.log();
    EXPECT_TRUE(ana.settings()["singout"] == "true" || ana.settings()["singout"] == "1");
}

TEST_F(OnlineMatch, TheServerGoingAwayMidGameEndsInTheMenu) {
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    Device ana(server, {"Ana", 0, 2}, dirs[0].path());
    ASSERT_TRUE(server.waitForLog("took seat 0 of 2", 30s));
    Device ben(server, {"Ben", 0, 2}, dirs[1].path());
    ASSERT_TRUE(server.waitForLog("game started with 2 seats", 40s));
    ASSERT_TRUE(ana.waitForLog("Deduct Point:- 1000", 20s));
    server.stop();
    EXPECT_TRUE(ana.waitForLog("e2e: menu", 40s)) << ana.log();
    EXPECT_TRUE(ben.waitForLog("e2e: menu", 40s)) << ben.log();
    EXPECT_EQ(ana.quit(), 0);
    EXPECT_EQ(ben.quit(), 0);
}

TEST_F(OnlineMatch, AnUnreachableServerEndsInTheConnectionAlert) {
    Device ana(1, {"Ana", 0, 2}, dirs[0].path());  // nothing listens on port 1
    ana.send("wait 4");
    ana.send("expect-text Connection to the server is failed.");
    EXPECT_EQ(ana.quit(), 0) << ana.log();
}

}  // namespace
}  // namespace e2e
