// The WebSocket port against the real server: the same frames inside messages, a WebSocket
// player and a TCP player in one game, and the limits a TCP connection meets.
#include "room_helpers.h"
#include "server_process.h"
#include "ws_client.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace servertest;

namespace {

class WebSocketTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.log(); ASSERT_GT(server.wsPort(), 0) << server.log(); }
    ServerProcess server{{"--ws-port", "0", "--turn-time", "20", "--idle-timeout", "1", "--throttle-timeout", "1"}};
};

std::string loginFrame() { return "0000" + loginJson("Webby", true); }

// The close reason is logged when the server reaps the connection, which may come just after
// the client saw the close: waits a while for the log to name one of `reasons`.
bool logNamesWithin(const ServerProcess& server, std::initializer_list<const char*> reasons) {
    return server.waitForLog(
        [&](const std::string& log) {
            for (const char* r : reasons)
                if (log.find(r) != std::string::npos) return true;
            return false;
        },
        5000);
}

}  // namespace

TEST_F(WebSocketTest, AWebSocketPlayerAndATcpPlayerPlayInOneRoom) {
    WsBridge bridge(server.wsPort());
    Player web = registerPlayer(bridge.port(), "Web");
    ASSERT_TRUE(web->connected());
    Player desk = registerPlayer(server.port(), "Desk");
    std::vector<RawClient*> both = {web.get(), desk.get()};
    std::string roomId = seatPlayers(both, 2);
    startGame(both, roomId);
    // Turns alternate while no box closes: each move reaches both players over its own link.
    const char* lines[] = {"H-0-0", "H-0-2", "H-0-4", "H-0-6"};
    for (int i = 0; i < 4; ++i) {
        RawClient* mover = both[i % 2];
        mover->sendHeaded(8, moveJson(roomId, lines[i], mover->playerId));
        for (RawClient* p : both) {
            auto note = p->waitFor('2', 8);
            ASSERT_TRUE(note) << lines[i];
            EXPECT_EQ(note->str("movedata"), lines[i]);
            EXPECT_EQ(note->str("sender"), mover->playerId);
        }
    }
}

TEST_F(WebSocketTest, FramesMayBeSplitOrJoinedAcrossMessagesAndControlFramesAreAnswered) {
    WsClient ws(server.wsPort());
    ASSERT_TRUE(ws.upgraded()) << ws.answer();
    EXPECT_NE(ws.answer().find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"), std::string::npos);
    std::string login = loginFrame();
    ws.sendMessage(login.substr(0, 7));  // a frame split over three messages, one of them text
    ws.sendMessage(login.substr(7, 20), false);
    ws.sendPing("are you there");
    ws.sendMessage(login.substr(27));
    std::string in;
    for (int i = 0; i < 40 && in.find('}') == std::string::npos; ++i) {
        ASSERT_TRUE(ws.pump(100));
        in += ws.takeReceived();
    }
    EXPECT_EQ(in.rfind("1002{", 0), 0u) << in;  // the login answer, as on TCP
    EXPECT_EQ(ws.pongs(), 1);
}

TEST_F(WebSocketTest, BadUpgradesAndBadMessagesCloseTheConnection) {
    struct Case {
        const char* id;
        std::string request;  // empty: a good upgrade
        std::string after;    // raw bytes after the upgrade
        std::string message;  // a message after the upgrade
        const char* answer;   // how the HTTP answer starts
        uint16_t closeCode;
    };
    std::string overLimit(70 * 1024, 'a');
    const Case cases[] = {
        {"game frames without an upgrade", loginFrame(), "", "", "HTTP/1.1 400", 0},
        {"an old protocol version",
         "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
         "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 8\r\n\r\n",
         "", "", "HTTP/1.1 426", 0},
        {"an endless upgrade request", "GET / HTTP/1.1\r\n" + std::string(9000, 'x'), "", "", "HTTP/1.1 431", 0},
        {"a message over the limit", "", "", overLimit, "HTTP/1.1 101", 1009},
        {"a frame the server refuses", "", "", "0000{\"a\":]", "HTTP/1.1 101", 0},
        {"an unmasked frame", "", std::string("\x82\x02hi", 4), "", "HTTP/1.1 101", 1002},
        {"half a message, then silence", "", std::string("\x82\x85\x01\x02\x03\x04", 6), "", "HTTP/1.1 101", 0},
    };
    for (const Case& c : cases) {
        WsClient ws(server.wsPort(), c.request);
        if (!c.after.empty()) ws.sendRaw(c.after);
        if (!c.message.empty()) ws.sendMessage(c.message);
        EXPECT_TRUE(ws.closedByServer(4000)) << c.id;
        EXPECT_EQ(ws.answer().rfind(c.answer, 0), 0u) << c.id << ": " << ws.answer();
        if (c.closeCode) {
            EXPECT_EQ(ws.closeCode(), c.closeCode) << c.id;
        }
    }
    // Half a message after a login is half a frame: held no longer than on TCP.
    {
        WsClient ws(server.wsPort());
        ws.sendMessage(loginFrame());
        ws.sendRaw(std::string("\x82\x85\x01\x02\x03\x04\x31", 7));
        EXPECT_TRUE(ws.closedByServer(4000));
        EXPECT_TRUE(logNamesWithin(server, {"half a frame held too long"})) << server.log();
    }
    // The server took no harm: a good client still logs in.
    WsBridge bridge(server.wsPort());
    EXPECT_TRUE(registerPlayer(bridge.port(), "After")->connected());
}

TEST_F(WebSocketTest, AFloodOverTheRequestRateIsClosedAsOnTcp) {
    WsBridge bridge(server.wsPort());
    Player greedy = registerPlayer(bridge.port(), "Greedy");
    std::string roomId = seatPlayers({greedy.get()}, 2, 7);
    std::string burst = roomRequestBurst(*greedy, roomId, 200);
    for (int i = 0; i < 100 && greedy->connected(); ++i) greedy->sendRaw(burst);
    EXPECT_TRUE(greedy->closedByServer(5000));
    EXPECT_TRUE(logNamesWithin(server, {"stayed over the request rate", "output over the hard limit"})) << server.log();
}
