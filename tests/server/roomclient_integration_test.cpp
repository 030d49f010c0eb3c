// The project's own room client against the real server: it logs in, matches,
// plays a whole game with a raw-socket opponent, chats and signs out.
#include "room_helpers.h"
#include "server_process.h"

#include "protocol/JsonEnd.h"

#include "engine/Director.h"
#include "engine/FramePump.h"
#include "engine/Log.h"
#include "roomclient/Client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>
#include "LoopbackListener.h"

using namespace servertest;
using namespace GridlarkGame;

namespace {

struct Recorder : ConnectionRequestListener, NotificationListener, ChatRequestListener, RoomRequestListener,
                  TurnBasedRoomRequestListener, ZoneRequestListener {
    std::vector<int> connects;
    std::vector<room_struct> joins, created;
    std::vector<player_struct> subscribed;
    std::vector<liveroom_struct> live, left;
    std::vector<move_struct> moves;
    std::vector<chat_struct> chats;
    std::vector<int> starts;

    void onConnectDone(int result) override { connects.push_back(result); }
    void onRoomCreated(room_struct r) override { created.push_back(r); }
    void onJoinRoomDone(room_struct r) override { joins.push_back(r); }
    void onSubscribeRoomDone(room_struct, player_struct p) override { subscribed.push_back(p); }
    void onGetLiveRoomInfoDone(liveroom_struct r) override { live.push_back(r); }
    void onSignOutFromRoomDone(liveroom_struct r, std::string, std::string, int) override { left.push_back(r); }
    void onGameStarted(std::string, std::string, std::string, int next) override { starts.push_back(next); }
    void onMoveCompleted(move_struct m) override { moves.push_back(m); }
    void onChatReceived(chat_struct c) override { chats.push_back(c); }
};

class RoomClientIntegration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.log();
        engine::setLogSink([](const std::string&) {});  // the client logs every read
        Client::initialize("");
        client = Client::getInstance();
        client->setConnectionRequestListener(&rec);
        client->setNotificationListener(&rec);
        client->setChatRequestListener(&rec);
        client->setRoomRequestListener(&rec);
        client->setTurnBasedRoomRequestListener(&rec);
        client->setZoneRequestListener(&rec);
        client->setServerAddress("127.0.0.1", server.port());
        client->setResolveHost(false);
    }
    void TearDown() override {
        Client::terminate();
        engine::Director::getInstance()->mainLoop(0);
        engine::setLogSink({});
    }
    // Runs engine frames until pred holds (the client reads its socket once per frame).
    bool pumpUntil(const std::function<bool()>& pred) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine::Director::getInstance()->mainLoop(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    engine::FramePump pump{&Client::pump};
    ServerProcess server{{"--turn-time", "20"}};
    Recorder rec;
    Client* client = nullptr;
};

}  // namespace

TEST_F(RoomClientIntegration, LogsInMatchesPlaysAndSignsOut) {
    client->connect("Ann", "", "gamePlayer4.png", 50000, "", true, false, 0, 0, 0, "device-ann", "1.0");
    ASSERT_TRUE(pumpUntil([&] { return !rec.connects.empty(); }));
    ASSERT_EQ(rec.connects[0], 0);
    ASSERT_NE(client->getSession().RoomSessionID, 0);
    ASSERT_GE(client->getSession().accountID.size(), 3u);
    const std::string me = client->getSession().accountID;

    client->joinRoomInUserRange(1, 2, false, 1);
    ASSERT_TRUE(pumpUntil([&] { return !rec.joins.empty(); }));
    EXPECT_NE(rec.joins[0].result, 0) << "no waiting room yet";
    client->createTurnRoom("ann-room", "Ann", 2, 2, 10, 1);
    ASSERT_TRUE(pumpUntil([&] { return !rec.created.empty(); }));
    std::string roomId = rec.created[0].roomId;
    ASSERT_FALSE(roomId.empty());
    EXPECT_TRUE(rec.connects.size() == 1) << "a room creation is never taken for a login answer";
    client->joinRoom(roomId, 1);
    ASSERT_TRUE(pumpUntil([&] { return rec.joins.size() == 2; }));
    EXPECT_EQ(rec.joins[1].result, 0);
    EXPECT_EQ(rec.joins[1].minUsers, 2);
    client->subscribeRoom(roomId, me);
    ASSERT_TRUE(pumpUntil([&] { return !rec.subscribed.empty(); }));
    EXPECT_EQ(rec.subscribed[0].playerId, me);
    client->getLiveRoomInfo(roomId);
    ASSERT_TRUE(pumpUntil([&] { return !rec.live.empty(); }));
    ASSERT_EQ(rec.live[0].players.size(), 1u);
    EXPECT_EQ(rec.live[0].boardH.size(), 5u);
    EXPECT_EQ(rec.live[0].boardV.size(), 4u);

    Player bob = registerPlayer(server.port(), "Bob");
    bob->sendHeaded(4, "{\"minuser\":1,\"maxuser\":2,\"maxpreferred\":false,\"goldenroom\":1}");
    auto matched = bob->waitFor('1', 4);
    ASSERT_TRUE(matched && matched->result == 0 && matched->str("roomid") == roomId);
    bob->sendHeaded(5, "{\"roomid\":\"" + roomId + "\",\"playerid\":\"" + bob->playerId + "\"}");
    ASSERT_TRUE(pumpUntil([&] { return rec.subscribed.size() == 2; }));
    EXPECT_EQ(rec.subscribed[1].playerId, bob->playerId);
    EXPECT_EQ(rec.subscribed[1].name, "Bob");

    client->startGame(roomId);
    ASSERT_TRUE(pumpUntil([&] { return !rec.starts.empty(); }));
    EXPECT_EQ(rec.starts[0], 0);
    ASSERT_TRUE(bob->waitFor('2', 4));

    int turn = 0;
    std::vector<std::string> lines;
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c < 7; ++c) lines.push_back("H-" + std::to_string(r) + "-" + std::to_string(c));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c <= 7; ++c) lines.push_back("V-" + std::to_string(r) + "-" + std::to_string(c));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (turn == 0) client->sendMove(lines[i], roomId, me);
        else bob->sendHeaded(8, moveJson(roomId, lines[i], bob->playerId));
        ASSERT_TRUE(pumpUntil([&] { return rec.moves.size() == i + 1; })) << lines[i];
        ASSERT_TRUE(bob->waitFor('2', 8));
        turn = rec.moves.back().nextTurnIndex;
    }
    const std::string& last = rec.moves.back().moveData;
    EXPECT_NE(last.find("-1111-"), std::string::npos) << last;

    bob->sendHeaded(3, "{\"chat\":\"well played\"}");
    ASSERT_TRUE(pumpUntil([&] { return !rec.chats.empty(); }));
    EXPECT_EQ(rec.chats[0].chat, "well played");
    EXPECT_EQ(rec.chats[0].senderName, "Bob");

    client->signOut(me, roomId, "Ann");
    auto left = bob->waitFor('2', 2);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->str("leftuserplayerid"), me);
}

namespace {

// A one-shot peer on loopback: takes one connection, reads the login, sends `answer`.
class AnsweringPeer {
public:
    explicit AnsweringPeer(std::string answer) : answer_(std::move(answer)) {
        const commontest::Listening listening = commontest::listenOnLoopback(1);
        listen_ = listening.fd;
        port_ = listening.port;
        thread_ = std::thread([this] { serve(); });
    }
    ~AnsweringPeer() {
        if (thread_.joinable()) thread_.join();
        if (conn_ >= 0) ::close(conn_);
        ::close(listen_);
    }
    int port() const { return port_; }

private:
    void serve() {
        pollfd p{listen_, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return;
        conn_ = accept(listen_, nullptr, nullptr);
        if (conn_ < 0) return;
        std::string in;
        char buf[4096];
        gridlark::protocol::JsonEnd scanner;
        size_t pos = 4;
        while (true) {  // the login: "0000" and one JSON object
            pollfd c{conn_, POLLIN, 0};
            if (poll(&c, 1, 5000) <= 0) return;
            ssize_t n = recv(conn_, buf, sizeof buf, 0);
            if (n <= 0) return;
            in.append(buf, static_cast<size_t>(n));
            if (in.size() > 4 && scanner.scan(in.data(), in.size(), pos) == gridlark::protocol::JsonEnd::Status::Done)
                break;
        }
        std::string reply = "1000" + answer_;
        send(conn_, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    std::string answer_;
    int listen_ = -1;
    int conn_ = -1;
    int port_ = 0;
    std::thread thread_;
};

struct ScoreCase {
    const char* name;
    const char* member;  // the score member of the answer, with its comma, or nothing
    int expected;
};
void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

class LoginScore : public ::testing::TestWithParam<ScoreCase> {
protected:
    void SetUp() override {
        engine::setLogSink([this](const std::string& line) { log += line + "\n"; });
        Client::initialize("");
        client = Client::getInstance();
        client->setConnectionRequestListener(&rec);
        client->setResolveHost(false);
    }
    void TearDown() override {
        Client::terminate();
        engine::Director::getInstance()->mainLoop(0);
        engine::setLogSink({});
    }
    engine::FramePump pump{&Client::pump};
    Recorder rec;
    Client* client = nullptr;
    std::string log;
};

}  // namespace

// The wallet lives on the device: a login answer whose score cannot be a wallet leaves it.
TEST_P(LoginScore, OnlyAWholeNumberOfChipsReplacesTheWallet) {
    const char* scoreMember = GetParam().member;
    const int expected = GetParam().expected;
    AnsweringPeer peer(std::string("{\"playersessionid\":7,\"playerid\":\"acc-1\",\"playername\":\"Ann\",") +
                       scoreMember + "\"playergameplayed\":1,\"playergamewin\":0,\"playervirtual\":0}");
    ASSERT_GT(peer.port(), 0);
    client->setServerAddress("127.0.0.1", peer.port());
    client->connect("Ann", "", "gamePlayer4.png", 1234, "acc-1", false, false, 1, 0, 0, "device-ann", "1.0");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (rec.connects.empty() && std::chrono::steady_clock::now() < end) {
        engine::Director::getInstance()->mainLoop(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(rec.connects, std::vector<int>{0}) << scoreMember;
    EXPECT_EQ(client->getSession().playerref.score, expected) << scoreMember;
    if (expected == 1234) {
        EXPECT_NE(log.find("wallet stays at 1234"), std::string::npos) << scoreMember;
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, LoginScore,
                         ::testing::Values(ScoreCase{"Number", "\"playerscore\":777,", 777},
                                           ScoreCase{"Zero", "\"playerscore\":0,", 0},
                                           ScoreCase{"Missing", "", 1234},
                                           ScoreCase{"Text", "\"playerscore\":\"many\",", 1234},
                                           ScoreCase{"Null", "\"playerscore\":null,", 1234},
                                           ScoreCase{"Negative", "\"playerscore\":-1,", 1234},
                                           ScoreCase{"Fraction", "\"playerscore\":12.5,", 1234},
                                           ScoreCase{"TooLarge", "\"playerscore\":3e10,", 1234}),
                         [](const auto& info) { return std::string(info.param.name); });
