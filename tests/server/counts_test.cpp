// The game counts (games played, games won) are the server's: what a device claims, or a game
// it plays against itself, changes none of them.
#include "room_helpers.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace servertest;

namespace {

std::string textOf(const std::string& s) { return "\"" + s + "\""; }

struct Counts {
    int64_t played = -1, won = -1;
};

// What a fresh login of the player reads back.
Counts storedCounts(int port, const std::string& playerId) {
    Player again = loginAgain(port, playerId);
    if (!again->loginAnswer) return {};
    return {again->loginAnswer->num("playergameplayed"), again->loginAnswer->num("playergamewin")};
}

}  // namespace

TEST(CountsTest, ARegistrationStartsAtNoGamesWhateverItClaims) {
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.log();
    RawClient client(server.port());
    std::string json = loginJson("Boaster", true);
    for (const char* member : {"\"playergameplayed\":0", "\"playergamewin\":0"}) {
        std::string claimed = std::string(member, std::strlen(member) - 1) + "2147483647";
        json.replace(json.find(member), std::strlen(member), claimed);
    }
    client.sendLogin(json);
    auto answer = client.waitFor('1', 0);
    ASSERT_TRUE(answer && answer->result == 0);
    EXPECT_EQ(answer->num("playergameplayed"), 0);
    EXPECT_EQ(answer->num("playergamewin"), 0);
    client.session = static_cast<int>(answer->num("playersessionid"));
    client.sendHeaded(7, "{}");
    auto top = client.waitFor('1', 7);
    ASSERT_TRUE(top);
    const cJSON* players = top->item("players");
    ASSERT_TRUE(cJSON_IsArray(players));
    const cJSON* entry = nullptr;
    cJSON_ArrayForEach(entry, players) {
        EXPECT_EQ(cJSON_GetObjectItem(entry, "wgame")->valueint, 0);
        EXPECT_EQ(cJSON_GetObjectItem(entry, "tpgame")->valueint, 0);
    }
}

// A player who seats its own system player, starts and signs that player out again wins by
// walk-over: about six games a second, every one a win, without an opponent.
TEST(CountsTest, AGameAgainstTheSendersOwnSystemPlayerCountsNothing) {
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.log();
    Player farmer = registerPlayer(server.port(), "Farmer");
    std::string roomId = seatPlayers({farmer.get()}, 2);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        farmer->sendHeaded(32, "{\"roomid\":" + textOf(roomId) + ",\"userName\":\"Bot\",\"playername\":\"Bot\",\"playervirtual\":1}");
        auto seated = farmer->waitFor('1', 32);
        ASSERT_TRUE(seated && seated->result == 0) << (seated ? seated->json : "");
        farmer->sendHeaded(9, roomJson(roomId));
        ASSERT_TRUE(farmer->waitFor('2', 4)) << "the game starts";
        farmer->sendHeaded(13, "{\"roomid\":" + textOf(roomId) + ",\"playerid\":" + textOf(seated->str("playerid")) + "}");
        ASSERT_TRUE(farmer->waitFor('2', 2)) << "the system player leaves";
    }
    Counts counts = storedCounts(server.port(), farmer->playerId);
    EXPECT_EQ(counts.played, 0);
    EXPECT_EQ(counts.won, 0);
}

// The same walk-over against another device's player counts as before.
TEST(CountsTest, AWalkOverAgainstAnotherPlayerCounts) {
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.log();
    Player winner = registerPlayer(server.port(), "Winner");
    Player leaver = registerPlayer(server.port(), "Leaver");
    std::string roomId = seatPlayers({winner.get(), leaver.get()}, 2);
    startGame({winner.get(), leaver.get()}, roomId);
    leaver->sendHeaded(13, "{\"roomid\":" + textOf(roomId) + ",\"playerid\":" + textOf(leaver->playerId) + "}");
    ASSERT_TRUE(winner->waitFor('2', 2));
    Counts counts = storedCounts(server.port(), winner->playerId);
    EXPECT_EQ(counts.played, 1);
    EXPECT_EQ(counts.won, 1);
    Counts lost = storedCounts(server.port(), leaver->playerId);
    EXPECT_EQ(lost.played, 1);
    EXPECT_EQ(lost.won, 0);
}
