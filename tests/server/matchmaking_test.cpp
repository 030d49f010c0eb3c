// Players who ask for the same table at the same moment: every one of them was told there is no
// waiting room, and every one asks to create one. They must still end up in one room.
#include "room_helpers.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

using namespace servertest;

namespace {

class MatchmakingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.log(); }
    ServerProcess server{{"--turn-time", "20"}};
};

std::string rangeJson(int seats, int table) {
    return "{\"minuser\":1,\"maxuser\":" + std::to_string(seats) + ",\"maxpreferred\":false,\"goldenroom\":" +
           std::to_string(table) + "}";
}

std::string createJson(int seats, int table) {
    return "{\"roomowner\":\"room\",\"turntime\":10,\"maxuser\":" + std::to_string(seats) +
           ",\"minuser\":2,\"isactive\":0,\"creationdate\":\"room\",\"turnindex\":0,\"goldenroom\":" +
           std::to_string(table) + "}";
}

std::string joinJson(const std::string& roomId, int table) {
    return "{\"roomid\":\"" + roomId + "\",\"goldenroom\":" + std::to_string(table) + "}";
}

}  // namespace

// Every step of the game's join-or-create flow, taken by all players in turn before the next.
TEST_F(MatchmakingTest, PlayersWhoCreateTogetherMeetInOneRoom) {
    struct Case { const char* id; int seats; int table; int players; } cases[] = {
        {"two seats", 2, 0, 2},
        {"four seats", 4, 3, 4},
        {"two seats, a third arrives too", 2, 1, 3},
    };
    for (const auto& c : cases) {
        std::vector<Player> ps;
        for (int i = 0; i < c.players; ++i) ps.push_back(registerPlayer(server.port(), "P" + std::to_string(i)));
        for (auto& p : ps) p->sendHeaded(4, rangeJson(c.seats, c.table));
        for (auto& p : ps) {
            auto miss = p->waitFor('1', 4);
            ASSERT_TRUE(miss) << c.id;
            EXPECT_NE(miss->result, 0) << c.id << ": the table was empty when they asked";
        }
        for (auto& p : ps) p->sendHeaded(6, createJson(c.seats, c.table));
        std::vector<std::string> offered;
        for (auto& p : ps) {
            auto created = p->waitFor('2', 1);
            ASSERT_TRUE(created) << c.id;
            offered.push_back(created->str("roomid"));
            EXPECT_EQ(created->num("maxuser"), c.seats) << c.id;
        }
        int joined = 0;
        for (size_t i = 0; i < ps.size(); ++i) {
            ps[i]->sendHeaded(2, joinJson(offered[i], c.table));
            auto answer = ps[i]->waitFor('1', 2);
            ASSERT_TRUE(answer) << c.id;
            if (answer->result == 0) ++joined;
        }
        const int seated = std::min(c.players, c.seats);
        EXPECT_EQ(joined, seated) << c.id << ": everyone who fits sits in the first room";
        for (int i = 0; i < seated; ++i) EXPECT_EQ(offered[i], offered[0]) << c.id << " player " << i;
    }
}

TEST_F(MatchmakingTest, CreationsForOtherTablesOrSeatCountsStayApart) {
    struct Case { const char* id; int seats; int table; } cases[] = {
        {"other table", 2, 1},
        {"other seat count", 4, 0},
    };
    for (const auto& c : cases) {
        Player first = registerPlayer(server.port(), "First");
        Player second = registerPlayer(server.port(), "Second");
        first->sendHeaded(6, createJson(2, 0));
        auto a = first->waitFor('2', 1);
        second->sendHeaded(6, createJson(c.seats, c.table));
        auto b = second->waitFor('2', 1);
        ASSERT_TRUE(a && b) << c.id;
        EXPECT_NE(a->str("roomid"), b->str("roomid")) << c.id;
    }
}

TEST_F(MatchmakingTest, ARunningRoomIsNeverOffered) {
    std::vector<Player> ps;
    ps.push_back(registerPlayer(server.port(), "Ann"));
    ps.push_back(registerPlayer(server.port(), "Bob"));
    std::vector<RawClient*> raw{ps[0].get(), ps[1].get()};
    const std::string playing = seatPlayers(raw, 4, 0);
    startGame(raw, playing);
    Player late = registerPlayer(server.port(), "Late");
    late->sendHeaded(6, createJson(4, 0));
    auto created = late->waitFor('2', 1);
    ASSERT_TRUE(created);
    EXPECT_NE(created->str("roomid"), playing);
}

// A player who won by walk-over and closed the app keeps its seat for its recovery allowance;
// a newcomer is not seated against that empty seat, and the next newcomer meets the first.
TEST_F(MatchmakingTest, ARoomWhoseMembersAreAllAwayIsNotOffered) {
    Player away = registerPlayer(server.port(), "Away", 60);
    away->sendHeaded(6, createJson(2, 1));
    auto created = away->waitFor('2', 1);
    ASSERT_TRUE(created);
    const std::string ghostRoom = created->str("roomid");
    away->sendHeaded(2, joinJson(ghostRoom, 1));
    ASSERT_TRUE(away->waitFor('1', 2));
    away.reset();  // gone, its seat kept; handled before the newcomer's login is answered

    Player first = registerPlayer(server.port(), "First");
    first->sendHeaded(4, rangeJson(2, 1));
    auto range = first->waitFor('1', 4);
    ASSERT_TRUE(range);
    EXPECT_NE(range->result, 0) << "seated with a player who has gone: " << range->json;
    first->sendHeaded(6, createJson(2, 1));
    auto own = first->waitFor('2', 1);
    ASSERT_TRUE(own);
    EXPECT_NE(own->str("roomid"), ghostRoom) << "offered the room of a player who has gone";
    first->sendHeaded(2, joinJson(own->str("roomid"), 1));
    ASSERT_TRUE(first->waitFor('1', 2));

    Player second = registerPlayer(server.port(), "Second");
    second->sendHeaded(4, rangeJson(2, 1));
    auto met = second->waitFor('1', 4);
    ASSERT_TRUE(met);
    EXPECT_EQ(met->result, 0);
    EXPECT_EQ(met->str("roomid"), own->str("roomid")) << "the two newcomers did not meet";
}

namespace {

std::string friendTableJson(int table) {
    return "{\"roomowner\":\"Friend-2027-1-2-1512-4\",\"turntime\":10,\"maxuser\":4,\"minuser\":2,\"isactive\":0,"
           "\"creationdate\":\"Friend-2027-1-2-1512-4\",\"turnindex\":0,\"goldenroom\":" +
           std::to_string(table) + "}";
}

}  // namespace

// A friend's table: a short code to share, never offered by matchmaking, never given a system
// player, joined by its code alone; a wrong code and a full table are said apart.
TEST_F(MatchmakingTest, AFriendsTableIsJoinedByItsCodeOnly) {
    Player host = registerPlayer(server.port(), "Host");
    host->sendHeaded(6, friendTableJson(1));
    auto created = host->waitFor('2', 1);
    ASSERT_TRUE(created);
    const std::string code = created->str("roomid");
    EXPECT_TRUE(std::regex_match(code, std::regex("[A-HJKMNP-Z2-9]{6}"))) << code;
    EXPECT_EQ(created->num("maxuser"), 2) << "a friend's table seats two";
    host->sendHeaded(2, joinJson(code, 1));
    auto seated = host->waitFor('1', 2);
    ASSERT_TRUE(seated);
    ASSERT_EQ(seated->result, 0);

    // Matchmaking for the same table neither finds it nor offers it to a creation.
    Player stranger = registerPlayer(server.port(), "Stranger");
    stranger->sendHeaded(4, rangeJson(2, 1));
    auto miss = stranger->waitFor('1', 4);
    ASSERT_TRUE(miss);
    EXPECT_NE(miss->result, 0);
    stranger->sendHeaded(6, createJson(2, 1));
    auto own = stranger->waitFor('2', 1);
    ASSERT_TRUE(own);
    EXPECT_NE(own->str("roomid"), code);

    // The host sitting alone gets no system player.
    host->sendHeaded(32, "{\"roomid\":\"" + code + "\",\"userName\":\"Bot\",\"playername\":\"Bot\","
                         "\"playertimestamp\":\"t\",\"playersignature\":\"s\",\"playervirtual\":1}");
    auto bot = host->waitFor('1', 32);
    ASSERT_TRUE(bot);
    EXPECT_NE(bot->result, 0);

    struct {
        const char* id;
        std::string roomId;
        int table;
        bool joins;
        int result;  // when refused
    } joins[] = {
        {"a wrong code", "ZZZZZZ", -1, false, 1},
        {"a public room's id by code", own->str("roomid"), -1, false, 1},
        {"the code, the table unknown", code, -1, true, 0},
        {"the code again when full", code, -1, false, 2},
    };
    std::vector<Player> friends;
    for (const auto& j : joins) {
        SCOPED_TRACE(j.id);
        friends.push_back(registerPlayer(server.port(), "Friend"));
        friends.back()->sendHeaded(2, joinJson(j.roomId, j.table));
        auto answer = friends.back()->waitFor('1', 2);
        ASSERT_TRUE(answer);
        if (j.joins) {
            EXPECT_EQ(answer->result, 0);
            EXPECT_EQ(answer->str("roomid"), code);
            EXPECT_EQ(answer->num("goldenroom"), 1) << "the answer names the table, so the friend pays its fee";
        } else {
            EXPECT_EQ(answer->result, j.result) << answer->str("reason");
        }
    }
}
