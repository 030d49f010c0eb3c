// Accounts belong to the device that registered them: a login naming someone else's
// player id (every room-mate learns it) must neither take the session nor touch the account.
#include "room_helpers.h"
#include "server_process.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <regex>

using namespace servertest;

namespace {

std::string withoutScore(const std::string& login) {
    return std::regex_replace(login, std::regex("\"playerscore\":[0-9]+,?"), "");
}

// What the server holds for the player, read by its own device with a login that carries no
// score (so the answer shows the stored one).
int64_t storedScore(int port, const std::string& playerId) {
    RawClient owner(port);
    owner.sendLogin(withoutScore(loginJson("owner", false, playerId)));
    auto answer = owner.waitFor('1', 0);
    EXPECT_TRUE(answer && answer->result == 0);
    return answer ? answer->num("playerscore") : -1;
}

struct TakeoverCase {
    const char* name;
    bool victimOnline;
    std::string attackerToken;
};
void PrintTo(const TakeoverCase& c, std::ostream* os) { *os << c.name; }

class TakeoverTest : public ::testing::TestWithParam<TakeoverCase> {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.log(); }
    ServerProcess server{{"--turn-time", "20"}};
};

TEST_P(TakeoverTest, LoginWithAnotherDevicesTokenIsRefusedAndChangesNothing) {
    const TakeoverCase& c = GetParam();
    Player victim = registerPlayer(server.port(), "Victim", 0, 42000);
    Player mate = registerPlayer(server.port(), "Mate");
    std::string roomId = seatPlayers({victim.get(), mate.get()}, 2);
    const std::string victimId = victim->playerId;
    if (!c.victimOnline) {
        victim->close();
        ASSERT_TRUE(mate->waitFor('2', 2)) << "the victim left the room";
    }

    RawClient attacker(server.port());
    attacker.sendLogin(loginJson("Mallory", false, victimId, 600, 999999, &c.attackerToken));
    auto answer = attacker.waitFor('1', 0);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, 2) << answer->json;
    EXPECT_EQ(answer->item("playersessionid"), nullptr) << "no session for a refused login";
    // Without a session nothing it asks for is done.
    attacker.sendHeadedAs(10, victim->session, roomJson(roomId));
    auto live = attacker.waitFor('1', 10);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->result, 4);

    if (c.victimOnline) {
        EXPECT_FALSE(victim->closedByServer(100)) << "the victim keeps its connection";
        victim->sendHeaded(10, roomJson(roomId));
        auto still = victim->waitFor('2', 5);
        ASSERT_TRUE(still) << "and its session and seat";
        victim->close();
    }
    EXPECT_EQ(storedScore(server.port(), victimId), 42000) << "the victim's chips are unchanged";
}

INSTANTIATE_TEST_SUITE_P(Cases, TakeoverTest,
                         ::testing::Values(TakeoverCase{"OnlineOtherToken", true, "attacker-device"},
                                           TakeoverCase{"OnlineNoToken", true, ""},
                                           TakeoverCase{"OfflineOtherToken", false, "attacker-device"},
                                           TakeoverCase{"OfflineNoToken", false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

class AccountBindingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.log(); }
    ServerProcess server{{"--turn-time", "20"}};
};

TEST_F(AccountBindingTest, TheOwnDeviceStillLogsInAndRecovers) {
    Player ann = registerPlayer(server.port(), "Ann", 30);
    Player bob = registerPlayer(server.port(), "Bob", 30);
    std::string roomId = seatPlayers({ann.get(), bob.get()}, 2);
    int session = ann->session;
    std::string id = ann->playerId;
    ann->close();
    Player back = loginAgain(server.port(), id, 30);
    EXPECT_EQ(back->session, session) << "the recovery login carries the registering device's token";
}

TEST_F(AccountBindingTest, ARegistrationNeedsADeviceToken) {
    const std::string none;
    RawClient c(server.port());
    c.sendLogin(loginJson("Tokenless", true, "", 0, 50000, &none));
    auto answer = c.waitFor('1', 0);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, 4);
    EXPECT_EQ(answer->item("playerid"), nullptr);
}

TEST_F(AccountBindingTest, TheTokenIsNeverSentToOthers) {
    Player ann = registerPlayer(server.port(), "Ann");
    Player bob = registerPlayer(server.port(), "Bob");
    std::string roomId = seatPlayers({ann.get(), bob.get()}, 2);
    startGame({ann.get(), bob.get()}, roomId);
    bob->sendHeaded(10, roomJson(roomId));
    auto live = bob->waitFor('2', 5);
    ASSERT_TRUE(live);
    EXPECT_NE(live->json.find(ann->playerId), std::string::npos);
    EXPECT_EQ(live->json.find(deviceTokenOf(ann->playerId)), std::string::npos) << live->json;
    EXPECT_EQ(ann->loginAnswer->json.find(deviceTokenOf(ann->playerId)), std::string::npos)
        << "not even to the device itself";
}

// Accounts stored before they were bound to a device: the first login with a token binds it.
TEST(LegacyAccountTest, TheFirstLoginBindsAnUnboundAccount) {
    char tmpl[] = "/tmp/gridlark-legacy-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir + "/accounts.db").c_str(), &db), SQLITE_OK);
        const char* old =
            "CREATE TABLE accounts (playerid TEXT PRIMARY KEY, name TEXT NOT NULL, imageurl TEXT NOT NULL,"
            " facebookid TEXT NOT NULL, score INTEGER NOT NULL, gameplayed INTEGER NOT NULL,"
            " gamewin INTEGER NOT NULL, virtual INTEGER NOT NULL);"
            "INSERT INTO accounts VALUES ('0123456789abcdef01234567', 'Old', 'p.png', '', 7000, 3, 1, 0);";
        EXPECT_EQ(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string id = "0123456789abcdef01234567";
    ServerProcess server({}, dir);
    ASSERT_TRUE(server.start()) << server.log();
    auto login = [&](const std::string& token) {
        RawClient c(server.port());
        c.sendLogin(withoutScore(loginJson("Old", false, id, 0, 0, &token)));
        auto a = c.waitFor('1', 0);
        return a ? *a : Message{};
    };
    const std::string first = "first-device", second = "second-device";
    Message bound = login(first);
    EXPECT_EQ(bound.result, 0) << bound.json;
    EXPECT_EQ(bound.num("playerscore"), 7000) << "the stored account reads as before";
    EXPECT_EQ(bound.num("playergameplayed"), 3);
    EXPECT_EQ(login(second).result, 2) << "bound to the first device now";
    EXPECT_EQ(login(first).result, 0);
    server.stop();
    std::filesystem::remove_all(dir);
}

}  // namespace
