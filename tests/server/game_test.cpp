// Whole games and the rules the server enforces, over raw sockets against a
// real server process.
#include "http_get.h"
#include "room_helpers.h"
#include "server/board.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

using namespace servertest;
using gridlark::server::Board;

namespace {

// GoogleTest builds a new fixture for each test, so each one gets its own server process and
// shares no rooms or connections with the others. A failed ASSERT in SetUp skips the test body and
// prints the server's log.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.log(); }
    ServerProcess server{{"--turn-time", "20"}};
};

struct Played {
    // Boxes closed by each seat, indexed by seat and counted on the local replica, not taken from
    // the server.
    std::vector<int> boxes;
    // Overwritten by each notice, so after a full game it holds the final move with the game-over
    // marker.
    std::string lastMoveData;
    // Stays -1 until a box is closed; expectedWinner uses it to settle ties.
    int lastBoxSeat = -1;
};

// Plays every line in order; whoever is on move draws the next one.
Played playWholeGame(const std::vector<Player>& ps, const std::string& roomId) {
    Played out;
    out.boxes.assign(ps.size(), 0);
    Board replica;
    int turn = 0;
    for (const std::string& line : commontest::boardLineNames()) {
        RawClient& mover = *ps[turn];
        mover.sendHeaded(8, moveJson(roomId, line, mover.playerId));
        int next = -1;
        for (auto& p : ps) {
            auto note = p->waitFor('2', 8);
            EXPECT_TRUE(note) << "no move notice for " << line;
            if (!note) return out;
            EXPECT_EQ(note->str("sender"), mover.playerId);
            EXPECT_EQ(note->str("movedata").rfind(line, 0), 0u) << note->str("movedata");
            next = static_cast<int>(note->num("nextturnindex"));
            out.lastMoveData = note->str("movedata");
        }
        int done = 0;
        replica.apply(line[0] == 'H', line[2] - '0', line[4] - '0', turn, done);
        out.boxes[turn] += done;
        if (done) out.lastBoxSeat = turn;
        int expected = done ? turn : (turn + 1) % static_cast<int>(ps.size());
        if (!replica.full()) {
            EXPECT_EQ(next, expected) << "after " << line;
        }
        turn = next;
    }
    return out;
}

// The highest count wins, and among equal counts the seat that closed the last box wins. With
// boxes {14, 14} and the last box closed by seat 1, the scan leaves best at 0 but the result is 1.
int expectedWinner(const Played& p) {
    int best = 0;
    for (size_t i = 1; i < p.boxes.size(); ++i)
        if (p.boxes[i] > p.boxes[best]) best = static_cast<int>(i);
    if (p.lastBoxSeat >= 0 && p.boxes[p.lastBoxSeat] == p.boxes[best]) return p.lastBoxSeat;
    return best;
}

void expectGameOver(const Played& p, size_t seats) {
    int total = 0;
    for (int b : p.boxes) total += b;
    EXPECT_EQ(total, Board::kBoxes);
    int w = expectedWinner(p);
    // The marker is -1111-, the winning seat, then its box count: seat 1 with 14 boxes gives
    // "-1111-1-14".
    const std::string marker = "-1111-" + std::to_string(w) + "-" + std::to_string(p.boxes[w]);
    // Without this check a short text would make the unsigned subtraction below wrap, and substr
    // would throw.
    ASSERT_GE(p.lastMoveData.size(), marker.size());
    EXPECT_EQ(p.lastMoveData.substr(p.lastMoveData.size() - marker.size()), marker) << p.lastMoveData;
    // Two dashes belong to the line and three to the marker, so five in all shows that the marker
    // was added once.
    EXPECT_EQ(std::count(p.lastMoveData.begin(), p.lastMoveData.end(), '-'), 5) << p.lastMoveData;
    (void)seats;
}

}  // namespace

TEST_F(GameTest, TwoSeatGameFromLoginToGameOverWithWinnerAndStoredCounts) {
    std::vector<Player> ps;
    ps.push_back(registerPlayer(server.port(), "Ann"));
    ps.push_back(registerPlayer(server.port(), "Bob"));
    EXPECT_NE(ps[0]->playerId, ps[1]->playerId);
    EXPECT_GE(ps[0]->playerId.size(), 3u);
    std::string roomId = seatPlayers(raw(ps), 2);

    ps[1]->sendHeaded(10, roomJson(roomId));
    // The first argument tells a response ('1') from a notification ('2'), and the second is the
    // message code. A live-room request goes out as code 10 and is answered by notification 5.
    auto live = ps[1]->waitFor('2', 5);
    ASSERT_TRUE(live);
    EXPECT_TRUE(ps[1]->quietFor('1', 10, 100)) << "a live-room request gets exactly one answer";
    EXPECT_EQ(cJSON_GetArraySize(live->item("players")), 2);
    EXPECT_EQ(cJSON_GetArraySize(live->item("boardh")), Board::kRows + 1);
    EXPECT_EQ(cJSON_GetArraySize(live->item("boardv")), Board::kRows);
    EXPECT_FALSE(live->boolean("isactive"));
    EXPECT_EQ(live->item("turnmsleft"), nullptr) << "no clock runs before the start";

    startGame(raw(ps), roomId);
    // While the game runs the room says what the server's clock still allows the seat on move
    // (the first turn: 1.5 x 20 s), for a device that comes back from a cut.
    ps[1]->sendHeaded(10, roomJson(roomId));
    auto running = ps[1]->waitFor('2', 5);
    ASSERT_TRUE(running);
    EXPECT_TRUE(running->boolean("isactive"));
    // The lower bound leaves 5 seconds for a slow machine between the start and this request.
    EXPECT_GT(running->num("turnmsleft"), 25000);
    EXPECT_LE(running->num("turnmsleft"), 30000);
    Played played = playWholeGame(ps, roomId);
    expectGameOver(played, 2);

    int winner = expectedWinner(played);
    // The counts are read back through a new login, whose answer carries what the server recorded
    // for the player. Each seat has played one game, and only the winner has one win.
    for (int seat = 0; seat < 2; ++seat) {
        // A second login of a connected player takes its session over.
        Player again = loginAgain(server.port(), ps[seat]->playerId);
        ASSERT_TRUE(again->loginAnswer);
        EXPECT_EQ(again->session, ps[seat]->session);
        EXPECT_EQ(again->loginAnswer->num("playergameplayed"), 1) << "seat " << seat;
        EXPECT_EQ(again->loginAnswer->num("playergamewin"), seat == winner ? 1 : 0) << "seat " << seat;
        EXPECT_EQ(again->loginAnswer->str("playername"), "again");
        EXPECT_TRUE(ps[seat]->closedByServer(2000)) << "the replaced connection is closed";
    }
}

namespace {
// Returns -999 for a missing row, a missing cell or a value that is not a number, so none of these
// can pass for a seat or for the -1 of an undrawn line. cJSON accepts the null pointers on the
// way.
int cell(const cJSON* matrix, int r, int c) {
    const cJSON* v = cJSON_GetArrayItem(cJSON_GetArrayItem(matrix, r), c);
    return cJSON_IsNumber(v) ? v->valueint : -999;
}
}  // namespace

TEST_F(GameTest, LiveRoomNamesTheSeatThatDrewEachLine) {
    std::vector<Player> ps;
    ps.push_back(registerPlayer(server.port(), "Ann"));
    ps.push_back(registerPlayer(server.port(), "Bob"));
    std::string roomId = seatPlayers(raw(ps), 2);
    startGame(raw(ps), roomId);
    // Seat 0 draws H-0-0 and passes the turn; seat 1 draws V-1-4.
    for (auto [seat, line] : {std::pair{0, "H-0-0"}, {1, "V-1-4"}}) {
        ps[seat]->sendHeaded(8, moveJson(roomId, line, ps[seat]->playerId));
        // Both clients must see the move before the loop goes on, so that the other seat is on
        // move when its own line arrives.
        for (auto& p : ps) ASSERT_TRUE(p->waitFor('2', 8)) << line;
    }
    ps[0]->sendHeaded(10, roomJson(roomId));
    auto live = ps[0]->waitFor('2', 5);
    ASSERT_TRUE(live);
    const cJSON* h = live->item("boardhseat");
    const cJSON* v = live->item("boardvseat");
    // Horizontal lines have one row more than the boxes and vertical lines one column more, so the
    // two matrices differ in shape. A missing matrix has size 0 and stops the test here.
    ASSERT_EQ(cJSON_GetArraySize(h), Board::kRows + 1);
    ASSERT_EQ(cJSON_GetArraySize(v), Board::kRows);
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetArrayItem(h, 0)), Board::kCols);
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetArrayItem(v, 0)), Board::kCols + 1);
    EXPECT_EQ(cell(h, 0, 0), 0);
    EXPECT_EQ(cell(v, 1, 4), 1);
    EXPECT_EQ(cell(h, 4, 6), -1) << "a line nobody drew";
    EXPECT_EQ(cell(v, 0, 0), -1) << "a line nobody drew";
    EXPECT_TRUE(cJSON_IsTrue(cJSON_GetArrayItem(cJSON_GetArrayItem(live->item("boardv"), 1), 4)))
        << "the drawn-line matrices stay as they were";
}

TEST_F(GameTest, FourSeatGameRunsToTheEnd) {
    std::vector<Player> ps;
    for (const char* n : {"A", "B", "C", "D"}) ps.push_back(registerPlayer(server.port(), n));
    std::string roomId = seatPlayers(raw(ps), 4, 2);
    startGame(raw(ps), roomId);
    // The horizontals take 35 moves, so seat 3 draws V-0-0 and row 0 goes to seat 0. Each
    // following row goes to the next seat, and all four end with 7 boxes. The winner is then seat
    // 3, by the last-box rule alone.
    Played played = playWholeGame(ps, roomId);
    expectGameOver(played, 4);
}

TEST_F(GameTest, RefusedMovesChangeNothing) {
    std::vector<Player> ps;
    ps.push_back(registerPlayer(server.port(), "Ann"));
    ps.push_back(registerPlayer(server.port(), "Bob"));
    Player outsider = registerPlayer(server.port(), "Out");
    std::string roomId = seatPlayers(raw(ps), 2);
    startGame(raw(ps), roomId);
    // Draws one line first, so that there is a taken line to try again and Ann is no longer on
    // move.
    ps[0]->sendHeaded(8, moveJson(roomId, "H-0-0", ps[0]->playerId));
    for (auto& p : ps) ASSERT_TRUE(p->waitFor('2', 8));
    // Bob is on move now.
    ps[0]->sendHeaded(10, roomJson(roomId));
    auto before = ps[0]->waitFor('2', 5);
    ASSERT_TRUE(before);

    // The sender is the connection used, while the body names a player of its own, so a case can
    // let one device claim another's seat. Result 2 stands for a well-formed move that the game
    // refuses, 4 for a move text that is not accepted at all.
    struct Case { const char* id; RawClient* sender; std::string body; int result; };
    const Case cases[] = {
        {"not on move", ps[0].get(), moveJson(roomId, "H-1-1", ps[0]->playerId), 2},
        {"on-move seat from another device", ps[0].get(), moveJson(roomId, "H-1-1", ps[1]->playerId), 2},
        {"taken line", ps[1].get(), moveJson(roomId, "H-0-0", ps[1]->playerId), 2},
        {"row off the board", ps[1].get(), moveJson(roomId, "H-5-0", ps[1]->playerId), 2},
        {"column off the board", ps[1].get(), moveJson(roomId, "V-0-8", ps[1]->playerId), 2},
        {"malformed", ps[1].get(), moveJson(roomId, "Q-1", ps[1]->playerId), 4},
        {"game-over marker from a device", ps[1].get(), moveJson(roomId, "H-1-1-1111-1-9", ps[1]->playerId), 4},
        {"other room", ps[1].get(), moveJson("nosuchroom", "H-1-1", ps[1]->playerId), 2},
        {"not seated", outsider.get(), moveJson(roomId, "H-1-1", ps[1]->playerId), 2},
    };
    for (const auto& c : cases) {
        c.sender->sendHeaded(8, c.body);
        auto answer = c.sender->waitFor('1', 8);
        ASSERT_TRUE(answer) << c.id;
        EXPECT_EQ(answer->result, c.result) << c.id << ": " << answer->json;
    }
    // Waits a little for each client, since a wrongly relayed move would show up only as an extra
    // notification.
    for (auto& p : ps) EXPECT_TRUE(p->quietFor('2', 8, 100)) << "a refused move is not relayed";
    ps[0]->sendHeaded(10, roomJson(roomId));
    auto after = ps[0]->waitFor('2', 5);
    ASSERT_TRUE(after);
    // The same room but for the clock, which ran on: a refused move did not restart it.
    EXPECT_LE(after->num("turnmsleft"), before->num("turnmsleft"));
    const std::regex clock(R"("turnmsleft":[0-9]+,)");
    // The rooms are compared as text with the clock field cut out, so a changed line, seat or turn
    // shows up without naming each field. The pattern takes the comma after the number too, so it
    // relies on another field following the clock.
    EXPECT_EQ(std::regex_replace(after->json, clock, ""), std::regex_replace(before->json, clock, ""));
    // And the seat on move can still play.
    ps[1]->sendHeaded(8, moveJson(roomId, "H-1-1", ps[1]->playerId));
    EXPECT_TRUE(ps[0]->waitFor('2', 8));
}

TEST_F(GameTest, SignOutNotifiesEveryoneAndFreesTheSeat) {
    std::vector<Player> ps;
    for (const char* n : {"A", "B", "C"}) ps.push_back(registerPlayer(server.port(), n));
    std::string roomId = seatPlayers(raw(ps), 4);
    startGame(raw(ps), roomId);
    ps[0]->sendHeaded(13, "{\"playerid\":\"" + ps[0]->playerId + "\",\"roomid\":\"" + roomId + "\",\"playername\":\"A\"}");
    // The player who leaves gets the notice too, with the two remaining players listed but a count
    // of 3 from before the departure.
    for (auto& p : ps) {
        auto left = p->waitFor('2', 2);
        ASSERT_TRUE(left);
        EXPECT_EQ(left->str("leftuserplayerid"), ps[0]->playerId);
        EXPECT_EQ(left->str("playername"), "A");
        EXPECT_EQ(cJSON_GetArraySize(left->item("players")), 2);
        EXPECT_EQ(left->num("activeplayercount"), 3) << "seats playing before the departure";
        EXPECT_EQ(left->num("turnindex"), 0) << "the seat now first is on move";
    }
    EXPECT_TRUE(ps[0]->quietFor('1', 13, 100)) << "sign-out has no response";
    // B (now seat 0) is on move and plays on with C.
    ps[1]->sendHeaded(8, moveJson(roomId, "V-0-0", ps[1]->playerId));
    ASSERT_TRUE(ps[2]->waitFor('2', 8));
    // A has given up its seat but is still connected; its move must be refused for whatever
    // reason, so the check below asks only for a nonzero result.
    ps[0]->sendHeaded(8, moveJson(roomId, "V-0-1", ps[0]->playerId));
    auto refused = ps[0]->waitFor('1', 8);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->result, 0);
}

TEST_F(GameTest, ChatGoesToTheOthersAndTooLongChatIsRefused) {
    std::vector<Player> ps;
    for (const char* n : {"A", "B", "C"}) ps.push_back(registerPlayer(server.port(), n));
    seatPlayers(raw(ps), 4);
    // Once unescaped the chat ends in a quote and a brace, so the text must survive both frame
    // scanning and JSON escaping on its way to the others.
    ps[0]->sendHeaded(3, "{\"chat\":\"Good game \\\"}\"}");
    auto ok = ps[0]->waitFor('1', 3);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->result, 0);
    for (int i : {1, 2}) {
        auto note = ps[i]->waitFor('2', 9);
        ASSERT_TRUE(note);
        EXPECT_EQ(note->str("chat"), "Good game \"}");
        EXPECT_EQ(note->str("sender"), ps[0]->playerId);
        EXPECT_EQ(note->str("sendername"), "A");
    }
    EXPECT_TRUE(ps[0]->quietFor('2', 9, 100));
    // A text of 512 characters is already over the limit; it must be refused with 4 and reach
    // nobody.
    ps[0]->sendHeaded(3, "{\"chat\":\"" + std::string(512, 'x') + "\"}");
    auto tooLong = ps[0]->waitFor('1', 3);
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->result, 4);
    EXPECT_TRUE(ps[1]->quietFor('2', 9, 100));
}

TEST_F(GameTest, SystemPlayerIsSeatedAndPlayedOnlyByTheDeviceThatAskedForIt) {
    std::vector<Player> ps;
    ps.push_back(registerPlayer(server.port(), "Host"));
    ps.push_back(registerPlayer(server.port(), "Other"));
    std::string roomId = seatPlayers(raw(ps), 4);
    // The host asks for the system player over its own connection, and that connection is what
    // later gives it the right to move and sign out for that player.
    ps[0]->sendHeaded(32, "{\"playerfacebookid\":\"\",\"userName\":\"Mia\",\"playertimestamp\":\"t\",\"playername\":\"Mia\","
                          "\"isSystemPlayer\":1,\"isGuest\":1,\"playerimageurl\":\"gamePlayer7.png\",\"playersignature\":\"s\","
                          "\"playerscore\":25000,\"playerkeepalive\":6,\"playerrecoverytime\":60,\"playerlinecolor\":\"#red\","
                          "\"roomid\":\"" + roomId + "\",\"playergameplayed\":0,\"playergamewin\":0,\"playeractive\":0,"
                          "\"playervirtual\":1,\"isRegistration\":1}");
    auto seated = ps[0]->waitFor('1', 32);
    ASSERT_TRUE(seated);
    EXPECT_EQ(seated->result, 0);
    EXPECT_EQ(seated->str("username"), "Mia");
    EXPECT_EQ(seated->num("playervirtual"), 1);
    EXPECT_EQ(seated->num("playerscore"), 25000);
    std::string systemId = seated->str("playerid");
    ASSERT_FALSE(systemId.empty());
    // The host gets the new seat list as notification 18, while the other player gets a response
    // of type 5 that it never asked for.
    auto note = ps[0]->waitFor('2', 18);
    ASSERT_TRUE(note);
    EXPECT_EQ(cJSON_GetArraySize(note->item("players")), 3);
    auto heard = ps[1]->waitFor('1', 5);
    ASSERT_TRUE(heard) << "the other subscriber hears of the newcomer like a subscription";
    EXPECT_EQ(heard->str("playerid"), systemId);

    startGame(raw(ps), roomId);
    // H-0-0 and H-1-0 close no box, so the turn goes from seat 0 to seat 1 and then to seat 2.
    for (int seat : {0, 1}) {
        ps[seat]->sendHeaded(8, moveJson(roomId, "H-" + std::to_string(seat) + "-0", ps[seat]->playerId));
        for (auto& p : ps) ASSERT_TRUE(p->waitFor('2', 8));
    }
    // Seat 2, the system player, is on move.
    ps[1]->sendHeaded(8, moveJson(roomId, "H-2-0", systemId));
    auto refused = ps[1]->waitFor('1', 8);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->result, 2);
    ps[0]->sendHeaded(8, moveJson(roomId, "H-2-0", systemId));
    for (auto& p : ps) {
        auto m = p->waitFor('2', 8);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->str("sender"), systemId);
        // Three of the four places are taken, so the turn wraps from seat 2 to seat 0 and skips
        // the empty place.
        EXPECT_EQ(m->num("nextturnindex"), 0);
    }
    // Signing the system player out is the host's right only.
    ps[1]->sendHeaded(13, "{\"playerid\":\"" + systemId + "\",\"roomid\":\"" + roomId + "\",\"playername\":\"Mia\"}");
    // The refusal brings no notice, so silence is the check; the same request from the host right
    // after shows that the player was still seated.
    EXPECT_TRUE(ps[1]->quietFor('2', 2, 150));
    ps[0]->sendHeaded(13, "{\"playerid\":\"" + systemId + "\",\"roomid\":\"" + roomId + "\",\"playername\":\"Mia\"}");
    auto gone = ps[1]->waitFor('2', 2);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->str("leftuserplayerid"), systemId);
}

TEST_F(GameTest, RequestsThatAnswerOnlyByNotification) {
    Player a = registerPlayer(server.port(), "A");
    a->sendHeaded(6, "{\"roomowner\":\"r\",\"turntime\":10,\"maxuser\":2,\"minuser\":2,\"isactive\":0,"
                     "\"creationdate\":\"r\",\"turnindex\":0,\"goldenroom\":1}");
    auto created = a->waitFor('2', 1);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->num("maxuser"), 2);
    EXPECT_FALSE(created->boolean("isactive"));
    EXPECT_TRUE(a->quietFor('1', 6, 150)) << "never a response of type 6";
    // A second creation replaces the first room while nobody joined it.
    a->sendHeaded(6, "{\"roomowner\":\"r2\",\"maxuser\":2,\"goldenroom\":1}");
    auto second = a->waitFor('2', 1);
    ASSERT_TRUE(second);
    // Subscribing to the first room must fail with 1, which shows that the second creation removed
    // it.
    a->sendHeaded(2, "{\"roomid\":\"" + created->str("roomid") + "\",\"goldenroom\":1}");
    auto gone = a->waitFor('1', 2);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->result, 1);
    // Unknown codes are refused; the wrong session id too.
    a->sendHeaded(14, "{\"to\":\"x\",\"chat\":\"y\",\"sender\":\"z\"}");
    auto unsupported = a->waitFor('1', 14);
    ASSERT_TRUE(unsupported);
    EXPECT_EQ(unsupported->result, 4);
    // The frame is well formed and code 7 is valid, as the later request shows, so the session
    // number alone causes the refusal.
    a->sendHeadedAs(7, a->session + 1, "{}");
    auto wrongSession = a->waitFor('1', 7);
    ASSERT_TRUE(wrongSession);
    EXPECT_EQ(wrongSession->result, 4);
    a->sendHeaded(7, "{}", 'x');  // padding after the digits is ignored
    auto top = a->waitFor('1', 7);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->result, 0);
    EXPECT_GE(cJSON_GetArraySize(top->item("players")), 1);
}

// After a game both players may ask for a rematch: the first wish reaches the other as the
// asker's chat "Rematch?" and starts nothing; when every player asked, the next game starts at
// once, named as started by the last to ask.
TEST_F(GameTest, ARematchStartsWhenEveryPlayerAsked) {
    std::vector<Player> ps;
    ps.push_back(registerPlayer(server.port(), "Ann"));
    ps.push_back(registerPlayer(server.port(), "Bob"));
    std::string roomId = seatPlayers(raw(ps), 2);
    startGame(raw(ps), roomId);
    expectGameOver(playWholeGame(ps, roomId), 2);
    const std::string wish = "{\"roomid\":\"" + roomId + "\",\"rematch\":1}";

    ps[1]->sendHeaded(9, wish);
    auto asked = ps[0]->waitFor('2', 9);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->str("chat"), "Rematch?");
    ps[1]->sendHeaded(9, wish);  // asking twice counts once and says nothing more
    EXPECT_TRUE(ps[0]->quietFor('2', 9, 200));
    EXPECT_TRUE(ps[0]->quietFor('2', 4, 100)) << "one wish starts no game";
    EXPECT_TRUE(ps[1]->quietFor('2', 4, 100));

    ps[0]->sendHeaded(9, wish);
    for (Player& p : ps) {
        auto started = p->waitFor('2', 4);
        ASSERT_TRUE(started);
        EXPECT_EQ(started->str("sender"), ps[0]->playerId);
    }
    ps[1]->sendHeaded(9, wish);  // a wish while the game runs starts nothing
    auto refused = ps[1]->waitFor('1', 9);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->result, 0);
}

// Scrapes /metrics until `sample` shows `value` (gauges are published a few times a second).
bool scrapeShows(const std::string& base, const std::string& sample, double value, std::string& last) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        last = httpGet(base + "/metrics").body;
        if (metricValue(last, sample) == value) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// An operator's scrape while a game runs and after it: the game and each of its moves are
// counted, the rooms show it playing, and no view holds a device token.
TEST(AdminGameTest, MetricsCountTheGameAndItsMoves) {
    ServerProcess server({"--turn-time", "20", "--admin", "127.0.0.1:0"});
    ASSERT_TRUE(server.start()) << server.log();
    const int admin = adminPortOf(server);
    ASSERT_GT(admin, 0) << server.log();
    const std::string base = "http://127.0.0.1:" + std::to_string(admin);
    EXPECT_EQ(httpGet(base + "/healthz").status, 200);
    EXPECT_EQ(httpGet(base + "/readyz").status, 200);
    EXPECT_EQ(httpGet(base + "/nothing-here").status, 404);

    std::vector<Player> ps;
    ps.push_back(registerPlayer(server.port(), "Ann"));
    ps.push_back(registerPlayer(server.port(), "Bob"));
    std::string roomId = seatPlayers(raw(ps), 2);
    startGame(raw(ps), roomId);

    // A chat over its size is refused by a limit, and counted as such.
    ps[0]->sendHeaded(3, "{\"chat\":\"" + std::string(600, 'x') + "\"}");
    ASSERT_TRUE(ps[0]->waitFor('1', 3));
    std::string during;
    ASSERT_TRUE(scrapeShows(base, "gridlark_rooms{state=\"playing\"}", 1, during)) << during;
    ASSERT_TRUE(scrapeShows(base, "gridlark_refused_total{limit=\"oversize_text\"}", 1, during)) << during;
    EXPECT_EQ(metricValue(during, "gridlark_closed_total{limit=\"output_hard_limit\"}"), 0.0) << during;
    EXPECT_EQ(metricValue(during, "gridlark_games_started_total"), 1.0) << during;
    EXPECT_EQ(metricValue(during, "gridlark_moves_relayed_total"), 0.0) << during;
    EXPECT_EQ(metricValue(during, "gridlark_logins_total{result=\"ok\"}"), 2.0) << during;
    EXPECT_EQ(metricValue(during, "gridlark_connections"), 2.0) << during;
    EXPECT_EQ(metricValue(during, "gridlark_sessions"), 2.0) << during;
    EXPECT_GT(*metricValue(during, "gridlark_loop_round_seconds_count"), 0.0) << during;
    EXPECT_GT(*metricValue(during, "gridlark_commit_seconds_count"), 0.0) << "the registrations were stored";
    HttpAnswer rooms = httpGet(base + "/rooms");
    ASSERT_EQ(rooms.status, 200);
    EXPECT_NE(rooms.body.find("\"roomid\":\"" + roomId + "\""), std::string::npos) << rooms.body;
    EXPECT_NE(rooms.body.find("\"state\":\"playing\""), std::string::npos) << rooms.body;
    for (const std::string& view : {during, rooms.body})
        for (auto& p : ps) EXPECT_EQ(view.find(deviceTokenOf(p->playerId)), std::string::npos) << "a device token shown";

    expectGameOver(playWholeGame(ps, roomId), ps.size());
    std::string after;
    ASSERT_TRUE(scrapeShows(base, "gridlark_rooms{state=\"waiting\"}", 1, after)) << after;
    EXPECT_EQ(metricValue(after, "gridlark_moves_relayed_total"), static_cast<double>(commontest::boardLineNames().size())) << after;
    EXPECT_EQ(metricValue(after, "gridlark_games_finished_total"), 1.0) << after;
    EXPECT_EQ(metricValue(after, "gridlark_rooms{state=\"playing\"}"), 0.0) << after;
}
