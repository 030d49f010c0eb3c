// Whole online matches on loopback, with copies of the real gridlark program opened at a table as
// a guest would: two and four copies at a table, a system player, leaving, removal for skipped
// turns, chat, nobody found, and the server going away (the connection-lost notice).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>

#include "FaultProxy.h"
#include "Fleet.h"
#include "MatchPlay.h"
#include "match/MatchEvents.h"

namespace e2etest {
namespace {

using namespace std::chrono_literals;

const std::string kShots = GRIDLARK_E2E_SHOTS;
const std::string gameSceneRematch = "resultRematch";  // the result banner's Rematch button

namespace events = gridlark::events;

// A guest's first run of gridlark at the table with this "goldenroom" code; its name, picture and
// chips are the game's own. `quiet`: the copy drops its log lines.
DeviceOptions guest(int table, int seats, bool quiet = false) {
    DeviceOptions o;
    o.table = table;
    o.seats = seats;
    o.noLog = quiet;
    o.realGame = true;
    return o;
}

// The copy's latest event of that name so far, if any.
std::optional<Event> latestEvent(Device& d, const std::string& name) {
    std::optional<Event> latest;
    for (const Event& e : d.events().all())
        if (e.name == name) latest = e;
    return latest;
}

// The player's name as the copy stored it on its first run (settings are written as they change).
std::string nameOf(const Device& d) { return d.settings()["playername"]; }

// The copy's node tree as the `dump` command writes it; "" when it did not come within 10 s.
std::string screenDump(Device& d, const std::string& file) {
    std::filesystem::remove(file);
    d.send("dump " + file);
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline) {
        d.events().pump(100ms);
        std::ifstream in(file);
        const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!dump.empty() && dump.back() == '\n') return dump;
    }
    return "";
}

// The shown texts of a dump that match `pattern` whole; the first group of each when it has one.
std::vector<std::string> shownTexts(const std::string& dump, const std::string& pattern) {
    const std::regex text(" text=\"(" + pattern + ")\"");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), text); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[it->size() > 2 ? 2 : 1].str());
    return found;
}

// A player's name as the seats show it: the stored name, and for guests who share it, a tag after it.
std::string shownName(const std::string& stored) { return "(" + stored + "(?: [A-Z0-9]+)?)"; }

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

// Waits until the room has seated this copy at `seat`.
::testing::AssertionResult seatedAt(Device& d, int seat, std::chrono::milliseconds timeout = 30s) {
    if (d.waitForEvent(events::kRoomJoined, timeout, {{"seat", std::to_string(seat)}}))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not seated at " << seat << "\n" << story(d);
}

class OnlineMatch : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(kShots); }

    // The opening most cases share: two copies started with `options` (guests at the 1000 table
    // of two seats unless told otherwise), Ana seated first (so at seat 0), then Ben; both copies
    // have started the game and paid the fee, and `seats` holds them in seat order.
    ::testing::AssertionResult openTwoSeatGame(const RoomServer& server, const DeviceOptions& options = guest(0, 2)) {
        anaCopy = std::make_unique<Device>(server, options, dirs[0].path());
        if (::testing::AssertionResult seated = seatedAt(*anaCopy, 0); !seated) return seated;
        benCopy = std::make_unique<Device>(server, options, dirs[1].path());
        for (Device* d : {anaCopy.get(), benCopy.get()})
            if (::testing::AssertionResult paid = startedAndPaid(*d, 1000); !paid) return paid;
        seats = seatOrder({anaCopy.get(), benCopy.get()});
        if (seats.size() != 2 || !seats[0] || !seats[1])
            return ::testing::AssertionFailure() << "the copies do not hold the two seats\n" << story(*anaCopy);
        return ::testing::AssertionSuccess();
    }

    // A guest alone at the 1000 table of `seats` seats: after a while its copy asks for system
    // players and the game starts with them, the guest at seat 0 (the copy plays the others).
    ::testing::AssertionResult openAloneWithSystemPlayers(const RoomServer& server, int seats) {
        anaCopy = std::make_unique<Device>(server, guest(0, seats), dirs[0].path());
        if (::testing::AssertionResult paid = startedAndPaid(*anaCopy, 1000, 60s); !paid) return paid;
        const std::optional<Event> started = latestEvent(*anaCopy, events::kMatchStarted);
        if (!started || started->text("seats") != std::to_string(seats) || started->text("seat") != "0")
            return ::testing::AssertionFailure() << "not at seat 0 of " << seats << "\n" << story(*anaCopy);
        return ::testing::AssertionSuccess();
    }

    // Plays the opened game out by taps; `won` and `lost` are then its winner's and loser's copies.
    ::testing::AssertionResult playToAWinner(const std::function<void(int)>& onMove = {}) {
        const PlayResult played = playWholeGame(seats, nullptr, onMove);
        if (!played.ended) return ::testing::AssertionFailure() << played.failure;
        if (played.winner != 0 && played.winner != 1)
            return ::testing::AssertionFailure() << "no winner both copies name\n" << story(*anaCopy);
        won = seats[static_cast<size_t>(played.winner)];
        lost = seats[static_cast<size_t>(1 - played.winner)];
        return ::testing::AssertionSuccess();
    }

    TempDir dirs[4];
    std::unique_ptr<Device> anaCopy, benCopy;  // after dirs: the copies stop before their folders go
    std::vector<Device*> seats;                // the two copies in seat order
    Device* won = nullptr;
    Device* lost = nullptr;
};

TEST_F(OnlineMatch, TwoPlayersPayIntoThePotPlayAGameAndTheWinnerTakesIt) {
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(openTwoSeatGame(server));
    ASSERT_TRUE(playToAWinner([&](int moves) {
        if (moves != 30) return;
        for (Device* d : seats) d->send("wait 1.2");  // the fees have reached the pot
        anaCopy->shot(kShots + "/online-2seat-ana.png");
        benCopy->shot(kShots + "/online-2seat-ben.png");
    }));
    // The winner's copy asks for the next game five seconds later, and both pay again.
    ASSERT_TRUE(startedAndPaid(*won, 1000, 20s));
    ASSERT_TRUE(startedAndPaid(*lost, 1000, 20s));
    EXPECT_EQ(won->quit(), 0);
    EXPECT_EQ(lost->quit(), 0);
    EXPECT_EQ(won->intSetting("availablechips"), 50000 - 1000 + 2000 - 1000);
    EXPECT_EQ(lost->intSetting("availablechips"), 50000 - 1000 - 1000);
    EXPECT_EQ(won->intSetting("playergamewin"), 1);
    EXPECT_EQ(lost->intSetting("playergamewin"), 0);
    EXPECT_EQ(won->intSetting("playedgame"), 2);
    EXPECT_EQ(lost->intSetting("playedgame"), 2);
}

// After a game both tap Rematch on the banner: the winner first, which the loser sees as the
// winner's chat "Rematch?", then the loser, whose wish starts the next game in the same room at
// once (the winner's own start, five seconds on, would have been the winner's).
TEST_F(OnlineMatch, BothAskForARematchAndTheNextGameStartsAtOnce) {
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(openTwoSeatGame(server));
    ASSERT_TRUE(playToAWinner());
    const std::string room = won->settings()["roomid"];
    won->send("wait 0.3");  // the banner pops in
    won->shot(kShots + "/rematch-banner.png");
    won->tap(gameSceneRematch);
    ASSERT_TRUE(won->waitForEvent(events::kRematchAsked, 10s)) << story(*won);
    lost->send("expect-text Rematch? timeout 4");  // the winner's wish, as a chat line
    lost->shot(kShots + "/rematch-asked.png");
    lost->tap(gameSceneRematch);
    ASSERT_TRUE(lost->waitForEvent(events::kRematchAsked, 10s)) << story(*lost);
    std::optional<Event> started = lost->waitForEvent(events::kGameStartedInRoom, 10s);
    ASSERT_TRUE(started) << story(*lost);
    EXPECT_EQ(started->number("byme"), 1) << "the loser's wish started it, not the winner's start";
    ASSERT_TRUE(startedAndPaid(*won, 1000, 20s));
    ASSERT_TRUE(startedAndPaid(*lost, 1000, 20s));
    EXPECT_EQ(won->settings()["roomid"], room) << "the same room";
    EXPECT_EQ(won->quit(), 0);
    EXPECT_EQ(lost->quit(), 0);
}

TEST_F(OnlineMatch, TheFourSeatSearchScreenShowsTheFirstOpponentFound) {
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    Device a(server, guest(1, 4), dirs[0].path());
    ASSERT_TRUE(seatedAt(a, 0));
    const std::string name = nameOf(a);
    ASSERT_FALSE(name.empty());
    const std::vector<std::string> alone = shownTexts(screenDump(a, dirs[0].path() + "/alone.txt"), shownName(name));
    Device b(server, guest(1, 4), dirs[1].path());
    ASSERT_TRUE(seatedAt(b, 1));
    EXPECT_EQ(nameOf(b), name);  // both guests have the game's own name
    a.send("wait 0.8");
    // The opponent shows up under a name her screen did not show while she was alone.
    const std::string dump = screenDump(a, dirs[0].path() + "/search.txt");
    std::vector<std::string> found;
    for (const std::string& shown : shownTexts(dump, shownName(name)))
        if (std::find(alone.begin(), alone.end(), shown) == alone.end()) found.push_back(shown);
    EXPECT_FALSE(found.empty()) << "alone:\n" << ::testing::PrintToString(alone) << "\nnow:\n" << dump;
    a.send("expect-text Searching Player..");
    a.shot(kShots + "/online-4seat-search-one-found.png");
    EXPECT_EQ(a.quit(), 0) << tail(a.log());
    EXPECT_EQ(b.quit(), 0);
}

TEST_F(OnlineMatch, FourPlayersFillATableAndPlayItOut) {
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    Device a(server, guest(1, 4), dirs[0].path());
    ASSERT_TRUE(seatedAt(a, 0));
    // The other three at once, inside the five-second count-down the second one starts.
    Device b(server, guest(1, 4), dirs[1].path());
    Device c(server, guest(1, 4), dirs[2].path());
    Device d(server, guest(1, 4), dirs[3].path());
    for (Device* x : {&a, &b, &c, &d}) ASSERT_TRUE(startedAndPaid(*x, 2000));
    std::vector<Device*> seats = seatOrder({&a, &b, &c, &d});
    ASSERT_EQ(seats.size(), 4u);
    PlayResult played = playWholeGame(seats);
    ASSERT_TRUE(played.ended) << played.failure;
    ASSERT_GE(played.winner, 0) << story(a);
    for (Device* x : seats) EXPECT_EQ(x->quit(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(seats[static_cast<size_t>(i)]->intSetting("availablechips"), i == played.winner ? 50000 + 6000 : 48000);
}

TEST_F(OnlineMatch, APlayerLeftAloneGetsASystemPlayerAndPlaysItsGameOut) {
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    // Seat 0 is ours, seat 1 the system player this copy plays for.
    ASSERT_TRUE(openAloneWithSystemPlayers(server, 2));
    Device& ana = *anaCopy;
    PlayResult played = playWholeGame({&ana, nullptr}, nullptr);
    ASSERT_TRUE(played.ended) << played.failure << " (log: " << keepLog(ana, "system-player-ana") << ")\n"
                              << tail(server.process().errorText());
    EXPECT_GT(played.moves, 0);
    EXPECT_LT(played.moves, 67);  // the system player drew the others
    EXPECT_TRUE(played.winner == 0 || played.winner == 1);
    EXPECT_EQ(ana.quit(), 0);
}

// "4 Player" alone: the three empty seats get system players, each shown with its own name, and
// the copy plays each of them on its turn.
TEST_F(OnlineMatch, AloneAtAFourSeatTableSystemPlayersFillEverySeatAndPlayTheirTurns) {
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(openAloneWithSystemPlayers(server, 4));
    Device& ana = *anaCopy;
    const std::string seats = dirs[0].path() + "/seats.txt";
    ana.send("dump " + seats);
    ana.tap("H-0-0");  // our first turn, so the next comes round again
    for (const char* seat : {"1", "2", "3"})
        EXPECT_TRUE(ana.waitForEvent(events::kMoveApplied, 20s, {{"seat", seat}})) << "seat " << seat << ": " << story(ana);
    EXPECT_EQ(ana.quit(), 0);
    // Four seat name plates, four different names: no empty seat, no "?".
    std::ifstream dump(seats);
    std::set<std::string> names;
    for (std::string line; std::getline(dump, line);) {
        const size_t text = line.find("text=\"");
        if (line.find("tag=1001 ") == std::string::npos || text == std::string::npos) continue;
        names.insert(line.substr(text + 6, line.rfind('"') - text - 6));
    }
    names.erase("");
    EXPECT_EQ(names.size(), 4u);
}

// Chat never costs a turn: the panel opened on another seat's turn closes itself when ours
// starts, with the typed text kept; a turn that then runs out warns that the next one removes
// us, and the room keeps us.
TEST_F(OnlineMatch, ChatOpenWhenTheTurnStartsClosesItselfAndAFirstLapseWarns) {
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(openAloneWithSystemPlayers(server, 4));
    Device& ana = *anaCopy;
    ana.tap("H-0-0");
    ASSERT_TRUE(ana.waitForEvent(events::kTurnStarted, 10s, {{"seat", "1"}})) << story(ana);
    ana.tap("chat");
    ana.send("tap 250 20");  // the text field
    ana.send("type see you soon");
    ASSERT_TRUE(ana.waitForEvent(events::kChatClosedForTurn, 30s)) << story(ana);
    // Our turn runs out once: the warning, and no removal.
    ASSERT_TRUE(ana.waitForEvent(events::kTurnLapsed, 15s, {{"lapses", "1"}})) << story(ana);
    ana.send("expect-text Miss the next one and you leave the room.");
    ana.tap("chat");
    ana.send("expect-text see you soon");
    EXPECT_EQ(ana.quit(), 0) << story(ana);
    EXPECT_FALSE(latestEvent(ana, events::kPlayerLeft)) << story(ana);
}

// Both copies drop their log lines: the test follows them by their events alone, so the game's
// log may be reworded freely.
TEST_F(OnlineMatch, LeavingByTheBackButtonGivesTheOtherAWalkOver) {
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(openTwoSeatGame(server, guest(0, 2, true)));
    Device& ana = *anaCopy;
    Device& ben = *benCopy;
    const std::string benName = nameOf(ben);
    ASSERT_FALSE(benName.empty());
    ben.tap("back");
    ben.send("wait 0.3");  // the question pops in: leaving forfeits the fee
    ben.send("expect-text Leave this match?");
    ben.tap("leave-yes");
    ASSERT_TRUE(ben.waitForEvent(events::kMenuShown, 15s)) << story(ben);
    const std::optional<Event> left = ana.waitForEvent(events::kPlayerLeft, 15s, {{"name", benName}});
    ASSERT_TRUE(left) << story(ana);
    EXPECT_EQ(left->text("seat"), "1");
    // The walk-over is Ana's: the game ends with her seat as the winner.
    EXPECT_TRUE(ana.waitForEvent(events::kGameOver, 5s, {{"winner", "0"}})) << story(ana);
    ana.send("wait 1");
    ana.send("expect-text has left the game.");
    EXPECT_EQ(ana.quit(), 0) << ana.log();
    EXPECT_EQ(ben.quit(), 0);
    EXPECT_EQ(ana.intSetting("availablechips"), 50000 - 1000 + 2000);
    EXPECT_EQ(ana.intSetting("playergamewin"), 1);
    EXPECT_EQ(ben.intSetting("availablechips"), 50000 - 1000);
    for (Device* d : {&ana, &ben}) EXPECT_EQ(d->log().find("Deduct Point"), std::string::npos) << "the log was not dropped";
}

TEST_F(OnlineMatch, TwoTurnsRunOutAndThePlayerIsRemoved) {
    RoomServer server(2);
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(openTwoSeatGame(server));
    // Nobody draws: seat 0 lets its turns run out first and is removed at its second.
    Device* removed = seats[0];
    ASSERT_TRUE(seats[1]->waitForEvent(events::kPlayerLeft, 40s, {{"seat", "0"}})) << story(*seats[1]);
    const std::optional<Event> notice = removed->waitForEvent(events::kNoticeShown, 15s);
    ASSERT_TRUE(notice) << story(*removed);
    EXPECT_EQ(notice->text("tag"), "166");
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
    // The search screen is gone once the game runs on both copies.
    ASSERT_TRUE(openTwoSeatGame(server));
    Device& ana = *anaCopy;
    Device& ben = *benCopy;
    const std::string anaName = nameOf(ana);
    ASSERT_FALSE(anaName.empty());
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
    // The bubble shows the latest line, under the name Ana's seat has on Ben's screen.
    const std::vector<std::string> bubble =
        shownTexts(screenDump(ben, dirs[1].path() + "/bubble.txt"), shownName(anaName) + ": hello there");
    ASSERT_EQ(bubble.size(), 1u) << story(ben);
    const std::string sender = bubble[0];
    ben.tap("chat");
    ben.send("wait 0.5");
    ben.send("expect-text " + sender + ": Thanks");  // the history holds both
    ben.send("expect-text " + sender + ": hello there");
    ben.shot(kShots + "/online-chat-panel-history.png");
    EXPECT_EQ(ben.quit(20s), 0) << ben.log();
    EXPECT_EQ(ana.quit(20s), 0) << ana.log();
    std::ifstream tree(dirs[0].path() + "/tree.txt");
    std::string text((std::istreambuf_iterator<char>(tree)), std::istreambuf_iterator<char>());
    size_t count = 0;
    const std::string thanks = sender + ": Thanks";
    for (size_t at = text.find(thanks); at != std::string::npos; at = text.find(thanks, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << text;  // the history line, once (the bubble shows the later message)
}

TEST_F(OnlineMatch, NobodyFoundInFortyFiveSecondsEndsInTheMenu) {
    // The server logs the player in, then hears none of its room requests: the copy is never
    // seated, so no system player comes either, and the search runs out.
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    FaultProxy proxy(server.port());
    ASSERT_TRUE(proxy.ok());
    proxy.dropClientBytesAfterFirstRead();
    Device ana(proxy.port(), guest(0, 2), dirs[0].path());
    ASSERT_TRUE(ana.waitForEvent(events::kSearchStarted, 20s, {{"seats", "2"}})) << story(ana);
    ana.send("wait 44");
    ana.send("expect-no-text No Player Found");
    ana.send("expect-no-text Connection to the server is failed.");  // the login was answered
    ana.send("wait 1.5");
    ana.send("expect-text No Player Found");
    ASSERT_TRUE(ana.waitForEvent(events::kMenuShown, 70s)) << story(ana);
    EXPECT_EQ(ana.quit(), 0) << ana.log();
    EXPECT_TRUE(ana.settings()["singout"] == "true" || ana.settings()["singout"] == "1");
}

// The copies try to get their seats back for a while, then say that the connection was lost.
TEST_F(OnlineMatch, TheServerGoingAwayMidGameEndsInTheConnectionLostNotice) {
    RoomServer server(10);
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(openTwoSeatGame(server));
    server.stop();
    for (Device* d : seats) EXPECT_TRUE(d->waitForEvent(events::kNoticeShown, 60s, {{"tag", "168"}})) << story(*d);
    for (Device* d : seats) EXPECT_EQ(d->quit(), 0);
}

// The server checks login signatures: copies given its key sign their logins (and their system
// players) and play a whole game; a copy without it is refused.
TEST_F(OnlineMatch, WithASecretOnTheServerCopiesThatHaveItPlayAndOthersAreRefused) {
    const std::string secret = dirs[3].path() + "/login.secret";
    std::ofstream(secret) << "a-login-secret\n";
    RoomServer server(10, "127.0.0.1", 0, {"--secret-file", secret});
    ASSERT_TRUE(server.ok());
    DeviceOptions signing = guest(0, 2);
    signing.loginSecretFile = secret;
    ASSERT_TRUE(openTwoSeatGame(server, signing));
    const PlayResult played = playWholeGame(seats);
    ASSERT_TRUE(played.ended) << played.failure;

    Device unsigned_(server, guest(0, 2), dirs[2].path());
    unsigned_.send("wait 4");
    unsigned_.send("expect-text The server did not accept");
    EXPECT_EQ(unsigned_.quit(), 0) << unsigned_.log();
    for (Device* d : seats) EXPECT_EQ(d->quit(), 0);
}

// A server on an IPv6 address: copies told "--server [::1]:PORT" meet there and start a game.
TEST_F(OnlineMatch, TwoCopiesMeetOnAServerListeningOnIpv6) {
    RoomServer server(10, "::1", 0, {});
    ASSERT_TRUE(server.ok()) << server.process().errorText();
    DeviceOptions ipv6 = guest(0, 2);
    ipv6.serverHost = "::1";
    ASSERT_TRUE(openTwoSeatGame(server, ipv6));
    for (Device* d : seats) EXPECT_EQ(d->quit(), 0);
    EXPECT_EQ(anaCopy->settings()["serverhost"], "::1");
}

TEST_F(OnlineMatch, AnUnreachableServerEndsInTheConnectionAlert) {
    Device ana(1, guest(0, 2), dirs[0].path());  // nothing listens on port 1
    ana.send("wait 4");
    ana.send("expect-text Connection to the server is failed.");
    EXPECT_EQ(ana.quit(), 0) << ana.log();
}

}  // namespace
}  // namespace e2etest
