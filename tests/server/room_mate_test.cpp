// What one room-mate can make the server send to the others: the texts every seat record and
// notice carries are bounded, and a flood falls on its sender, never on the player it aims at.
#include "room_helpers.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace servertest;

namespace {

std::string textOf(const std::string& s) { return "\"" + s + "\""; }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// A registration whose name and picture are the given texts (plain letters, so no escaping).
Player registerWith(int port, const std::string& name, const std::string& picture, int* result = nullptr) {
    auto c = std::make_unique<RawClient>(port);
    std::string json = replaced(loginJson("N", true), "\"gamePlayer4.png\"", textOf(picture));
    json = replaced(json, "\"playername\":\"N\"", "\"playername\":" + textOf(name));
    c->sendLogin(json);
    auto answer = c->waitFor('1', 0);
    if (result) *result = answer ? answer->result : -1;
    if (answer && answer->result == 0) {
        c->session = static_cast<int>(answer->num("playersessionid"));
        c->playerId = answer->str("playerid");
    }
    return c;
}

// The largest profile the server takes: first what fits in a frame, then what fits its limits.
Player heaviestAttacker(int port) {
    int result = -1;
    Player big = registerWith(port, std::string(7000, 'n'), std::string(8000, 'p'), &result);
    if (result == 0) return big;
    EXPECT_EQ(result, 4) << "an oversize profile is a bad request";
    return registerWith(port, std::string(64, 'n'), std::string(1024, 'p'));
}

// Reads what has arrived, as a game that keeps up with its socket does.
void keepReading(RawClient& c) { c.quietFor('x', 0, 1); }

// The victim still holds its seat: its live-room request is answered with the room.
bool stillSeated(RawClient& victim, const std::string& roomId) {
    if (!victim.connected()) return false;
    victim.sendHeaded(10, roomJson(roomId));
    auto live = victim.waitFor('2', 5, 10000);
    return live && live->str("roomid") == roomId;
}

}  // namespace

TEST(FieldLimitTest, ProfileTextsOverTheirLimitsAreRefusedWithFour) {
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.log();
    struct Case {
        const char* what;
        std::string from, to;
        int result;
    };
    const std::string name = "\"playername\":\"N\"";
    const Case cases[] = {
        {"a name at the limit", name, "\"playername\":\"" + std::string(64, 'n') + "\"", 0},
        {"a name over it", name, "\"playername\":\"" + std::string(65, 'n') + "\"", 4},
        {"a name of 15,000 bytes", name, "\"playername\":\"" + std::string(15000, 'n') + "\"", 4},
        {"a picture at the limit", "\"gamePlayer4.png\"", textOf(std::string(1024, 'p')), 0},
        {"a picture over it", "\"gamePlayer4.png\"", textOf(std::string(1025, 'p')), 4},
        {"a social id over it", "\"playerfacebookid\":\"\"", "\"playerfacebookid\":\"" + std::string(65, '1') + "\"", 4},
        {"a line colour over it", "\"#FFFFFF\"", textOf(std::string(17, 'F')), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient client(server.port());
        client.sendLogin(replaced(loginJson("N", true), c.from, c.to));
        auto answer = client.waitFor('1', 0);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->result, c.result) << answer->json;
    }
}

TEST(FieldLimitTest, SystemPlayersAndChatOverTheLimitsAreRefused) {
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.log();
    std::vector<Player> ps;
    ps.push_back(registerPlayer(server.port(), "Ann"));
    ps.push_back(registerPlayer(server.port(), "Bob"));
    std::string roomId = seatPlayers({ps[0].get(), ps[1].get()}, 4);
    ps[0]->sendHeaded(32, "{\"roomid\":" + textOf(roomId) + ",\"userName\":\"S\",\"playername\":" +
                              textOf(std::string(65, 's')) + ",\"playerimageurl\":\"x\",\"playervirtual\":1}");
    auto seated = ps[0]->waitFor('1', 32);
    ASSERT_TRUE(seated);
    EXPECT_EQ(seated->result, 4) << seated->json;
    EXPECT_TRUE(ps[1]->quietFor('2', 18, 100)) << "nobody was seated";

    ps[0]->sendHeaded(3, "{\"roomid\":" + textOf(roomId) + ",\"chat\":" + textOf(std::string(512, 'c')) + "}");
    auto chat = ps[0]->waitFor('1', 3);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->result, 4);
    ps[0]->sendHeaded(3, "{\"roomid\":" + textOf(roomId) + ",\"chat\":" + textOf(std::string(511, 'c')) + "}");
    auto relayed = ps[1]->waitFor('2', 9);
    ASSERT_TRUE(relayed);
    EXPECT_EQ(relayed->str("chat").size(), 511u);
}

// The attack of a room-mate with a huge name: 17 one-byte chats queued 275 KB for the victim,
// who was closed and lost the game by walk-over.
TEST(RoomMateTest, OneByteChatsOfAHugeNameDoNotCloseTheVictim) {
    ServerProcess server;
    ASSERT_TRUE(server.start()) << server.log();
    Player victim = registerPlayer(server.port(), "Victim");
    // The fewest members a registration needs, so the name fits in one frame.
    auto attacker = std::make_unique<RawClient>(server.port());
    attacker->sendLogin("{\"isRegistration\":1,\"playerdevicetoken\":\"kicker\",\"playername\":" +
                        textOf(std::string(16100, 'n')) + "}");
    auto answer = attacker->waitFor('1', 0);
    ASSERT_TRUE(answer);
    if (answer->result == 0) {
        attacker->session = static_cast<int>(answer->num("playersessionid"));
        attacker->playerId = answer->str("playerid");
    } else {
        EXPECT_EQ(answer->result, 4);
        attacker = registerWith(server.port(), std::string(64, 'n'), "p");
    }
    std::string roomId = seatPlayers({victim.get(), attacker.get()}, 2);
    std::string chats;  // 442 bytes in one write
    for (int i = 0; i < 17; ++i) chats += headedFrame(3, attacker->session, "{\"roomid\":" + textOf(roomId) + ",\"chat\":\"x\"}");
    attacker->sendRaw(chats);
    for (int i = 0; i < 17; ++i) {
        auto chat = victim->waitFor('2', 9, 5000);
        ASSERT_TRUE(chat) << "chat " << i << " reaches the victim\n" << server.log();
    }
    EXPECT_TRUE(stillSeated(*victim, roomId)) << server.log();
}

// Floods whose every request makes the server queue a record for the other members. Each
// falls on its sender (refused, then closed when it keeps on); the victim, who reads as a
// game does, keeps its seat.
TEST(RoomMateTest, FloodsFallOnTheSenderNotOnTheRoomMate) {
    struct Case {
        const char* what;
        int seats;
        bool closed;  // the attacker keeps over its budget, so it is closed (else only refused)
        // One round of the attack; sets `throttled` when a request was refused for the budget.
        std::function<void(RawClient& attacker, const std::string& roomId, bool& throttled)> round;
    };
    auto slowDown = [](const std::optional<Message>& m) {
        return m && m->result == 2 && m->str("reason").find("slow down") != std::string::npos;
    };
    const Case cases[] = {
        {"subscribe flood", 2, true,
         [&](RawClient& a, const std::string& roomId, bool& throttled) {
             std::string burst;
             for (int i = 0; i < 100; ++i)
                 burst += headedFrame(5, a.session, "{\"roomid\":" + textOf(roomId) + ",\"playerid\":" + textOf(a.playerId) + "}");
             a.sendRaw(burst);
             while (auto answer = a.waitFor('1', 5, 50)) throttled = throttled || slowDown(answer);
         }},
        // A seat taken and given up again: each sends the seats to every member.
        {"system-player churn", 4, false,
         [&](RawClient& a, const std::string& roomId, bool& throttled) {
             a.sendHeaded(32, "{\"roomid\":" + textOf(roomId) + ",\"userName\":\"S\",\"playername\":" +
                                  textOf(std::string(64, 's')) + ",\"playerimageurl\":" + textOf(std::string(1024, 'p')) +
                                  ",\"playervirtual\":1}");
             auto seated = a.waitFor('1', 32, 3000);
             throttled = throttled || slowDown(seated);
             if (seated && seated->result == 0)
                 a.sendHeaded(13, "{\"roomid\":" + textOf(roomId) + ",\"playerid\":" + textOf(seated->str("playerid")) +
                                      ",\"playername\":\"S\"}");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the request rate the output budget is the only limit on the sender.
        ServerProcess server{{"--throttle-timeout", "1", "--request-rate", "0"}};
        ASSERT_TRUE(server.start()) << server.log();
        Player victim = registerPlayer(server.port(), "Victim");
        Player attacker = heaviestAttacker(server.port());
        ASSERT_NE(attacker->session, 0);
        std::string roomId = seatPlayers({victim.get(), attacker.get()}, c.seats);
        bool throttled = false;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (!attacker->closedByServer(0) && std::chrono::steady_clock::now() < until) {
            c.round(*attacker, roomId, throttled);
            keepReading(*victim);
            ASSERT_FALSE(victim->closedByServer(0)) << "the victim was closed\n" << server.log();
        }
        EXPECT_TRUE(throttled) << "the sender's requests were refused";
        if (c.closed) {
            EXPECT_TRUE(attacker->closedByServer(3000)) << "the sender that keeps flooding is closed";
        }
        EXPECT_TRUE(stillSeated(*victim, roomId)) << server.log();
    }
}
