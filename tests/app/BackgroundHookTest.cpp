// The background hook: with a recovery allowance it keeps the seat of an open room (the foreground
// hook tells the match how long it was away, and signs out once the allowance has run out);
// without one it signs the player (and a system player this device added) out of an open room and
// closes the connection. It does nothing when nothing is open. A loopback peer
// stands in for the room server and records every byte the client sends.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "AppSceneFixture.h"
#include "app/AppDelegate.h"
#include "engine/FramePump.h"
#include "match/gameScene.h"
#include "roomclient/Frames.h"
#include "LoopbackListener.h"

namespace {

// A room server on 127.0.0.1 that accepts one client; every wait is bounded.
class LoopbackPeer {
public:
    LoopbackPeer() {
        const commontest::Listening listening = commontest::listenOnLoopback(1);
        listenFd_ = listening.fd;
        port_ = listening.port;
    }
    ~LoopbackPeer() {
        if (connFd_ >= 0) close(connFd_);
        close(listenFd_);
    }
    int port() const { return port_; }
    bool accept() {
        if (!readable(listenFd_, 5000)) return false;
        connFd_ = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        return connFd_ >= 0;
    }
    // Every byte the client sent until it closed the connection (or 5 s passed).
    std::string bytesUntilClosed() {
        std::string out;
        char buffer[4096];
        while (readable(connFd_, 5000)) {
            ssize_t n = recv(connFd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }
    void send(const std::string& bytes) { ::send(connFd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Sends and waits until the client's side has taken every byte (its kernel acknowledged
    // them: none left unacknowledged here), so they wait there unread; false after 5 s.
    bool sendDelivered(const std::string& bytes) {
        send(bytes);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int unacknowledged = 0;
        while (::ioctl(connFd_, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0 &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return unacknowledged == 0;
    }

private:
    static bool readable(int fd, int timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, timeoutMs) == 1;
    }
    int listenFd_ = -1;
    int connFd_ = -1;
    int port_ = 0;
};

class BackgroundHookTest : public AppSceneTest {
protected:
    void SetUp() override {
        AppSceneTest::SetUp();
        store.set(SettingsKeys::singout, false);
        store.set(SettingsKeys::accountid, "acc-7");
        store.set(SettingsKeys::roomid, "room-3");
        store.set(SettingsKeys::playername, "Ada");
        store.set(SettingsKeys::virtualplayerId, "bot-9");
        // The launch is not run here: the frames pump the client as the launched app's do.
        clientPump = std::make_unique<engine::FramePump>(&GridlarkGame::Client::pump);
    }

    // A client logged in to the peer, as the match scene leaves it.
    static GridlarkGame::Client* connectedClient(LoopbackPeer& peer) {
        GridlarkGame::Client::initialize("");
        GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
        client->setServerAddress("127.0.0.1", peer.port());
        client->setResolveHost(false);
        client->connect("Ada", "", "", 50000, "acc-7", false, true, 0, 0, 0, "", "1.0");
        EXPECT_TRUE(peer.accept());
        peer.send("100?{\"playersessionid\":42,\"playerid\":\"acc-7\",\"playername\":\"Ada\",\"playerscore\":50000}");
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (client->getConnectionState() != GridlarkGame::STATE_CONNECTED && std::chrono::steady_clock::now() < end) {
            engine::Director::getInstance()->mainLoop(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(client->getConnectionState(), GridlarkGame::STATE_CONNECTED);
        return client;
    }

    // The payloads of the sign-out requests (code 13) in what the client sent. The login frame
    // has a 4-byte header, every other request a 14-byte one; each payload is one JSON object.
    static std::vector<std::string> signOuts(const std::string& bytes) {
        std::vector<std::string> out;
        size_t at = 0;
        while (at < bytes.size()) {
            bool login = bytes.compare(at, 4, "0000") == 0;
            size_t start = at + (login ? 4 : GridlarkGame::kHeadedHeaderSize);
            size_t end = endOfObject(bytes, start);
            if (end == std::string::npos) break;
            if (!login && bytes.compare(at, 2, "13") == 0) out.push_back(bytes.substr(start, end - start));
            at = end;
        }
        return out;
    }
    static size_t endOfObject(const std::string& s, size_t start) {
        int depth = 0;
        bool inString = false;
        for (size_t i = start; i < s.size(); ++i) {
            char c = s[i];
            if (inString) {
                if (c == '\\') ++i;
                else if (c == '"') inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}' && --depth == 0) {
                return i + 1;
            }
        }
        return std::string::npos;
    }

    LoopbackPeer peer;
    AppDelegate app;
    std::unique_ptr<engine::FramePump> clientPump;
};

// The launched app runs the room client's frames itself (nothing else pumps it here), and the
// client and its connection end with the app.
TEST_F(BackgroundHookTest, TheLaunchedAppPumpsTheRoomClientAndEndsIt) {
    clientPump.reset();
    {
        AppDelegate launched;
        ASSERT_TRUE(launched.applicationDidFinishLaunching());
        engine::Director::getInstance()->replaceScene(engine::Scene::create());  // no splash timer meanwhile
        GridlarkGame::Client* client = connectedClient(peer);
        EXPECT_EQ(client->getSession().RoomSessionID, 42);
    }
    EXPECT_EQ(GridlarkGame::Client::getInstance(), nullptr);
    EXPECT_TRUE(signOuts(peer.bytesUntilClosed()).empty()) << "closed, not signed out";
}

TEST_F(BackgroundHookTest, WithoutAClientNothingChanges) {
    app.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_FALSE(store.get(SettingsKeys::singout));
    EXPECT_EQ(GridlarkGame::Client::getInstance(), nullptr);
}

TEST_F(BackgroundHookTest, ClientThatIsNotConnectedIsLeftAlone) {
    GridlarkGame::Client::initialize("");
    app.applicationDidEnterBackground();
    EXPECT_FALSE(store.get(SettingsKeys::singout));
}

// One sign-out for the player, a second for the system player when this device added one; both
// are on the wire before the connection closes.
TEST_F(BackgroundHookTest, ConnectedClientSignsOutAndDisconnects) {
    struct Case {
        const char* id;
        bool systemPlayer;
        bool unreadNotice;  // the server's last message is still unread when the app leaves
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"player only", false, false, {R"({"playerid":"acc-7","roomid":"room-3","playername":"Ada"})"}},
        {"unread notice", false, true, {R"({"playerid":"acc-7","roomid":"room-3","playername":"Ada"})"}},
        {"with a system player", true, false,
         {R"({"playerid":"acc-7","roomid":"room-3","playername":"Ada"})",
          R"({"playerid":"bot-9","roomid":"room-3","playername":"Ada"})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        LoopbackPeer server;
        store.set(SettingsKeys::singout, false);
        store.set(SettingsKeys::addvirtualplayer, c.systemPlayer);
        GridlarkGame::Client* client = connectedClient(server);
        ASSERT_EQ(client->getConnectionState(), GridlarkGame::STATE_CONNECTED);
        if (c.unreadNotice) {
            ASSERT_TRUE(server.sendDelivered("300?{\"roomid\":\"room-3\"}"));
        }

        app.applicationDidEnterBackground();
        EXPECT_TRUE(store.get(SettingsKeys::singout));
        EXPECT_FALSE(client->hasSocket());
        EXPECT_EQ(signOuts(server.bytesUntilClosed()), c.expected);
        app.applicationWillEnterForeground();
        GridlarkGame::Client::terminate();
        engine::Director::getInstance()->mainLoop(0);
    }
}

TEST_F(BackgroundHookTest, SecondTripToTheBackgroundSendsNothing) {
    GridlarkGame::Client* client = connectedClient(peer);
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    ASSERT_EQ(signOuts(peer.bytesUntilClosed()).size(), 1u);

    // Even a client connected again by the time of the second trip is not signed out twice.
    LoopbackPeer second;
    client->setServerAddress("127.0.0.1", second.port());
    client->connect("Ada", "", "", 50000, "acc-7", false, true, 0, 0, 0, "", "1.0");
    ASSERT_TRUE(second.accept());
    app.applicationDidEnterBackground();
    EXPECT_TRUE(client->hasSocket() || client->getConnectionState() == GridlarkGame::STATE_CONNECTING);
    client->disconnect();
    EXPECT_TRUE(signOuts(second.bytesUntilClosed()).empty());
}

TEST_F(BackgroundHookTest, NothingIsSentWhenTheMatchSignedOutAlready) {
    GridlarkGame::Client* client = connectedClient(peer);
    store.set(SettingsKeys::singout, true);
    app.applicationDidEnterBackground();
    EXPECT_TRUE(client->hasSocket());
    client->disconnect();
    EXPECT_TRUE(signOuts(peer.bytesUntilClosed()).empty());
}

// The kernel's buffers are full, so the sign-out waits in the client's own send queue behind
// megabytes of chat; disconnect() must finish sending it before it closes.
TEST_F(BackgroundHookTest, SignOutQueuedBehindUnsentBytesReachesThePeer) {
    GridlarkGame::Client* client = connectedClient(peer);
    std::string chat(500, 'x');
    for (int i = 0; i < 8000; ++i) client->sendChat(chat);  // about 4 MB: more than the kernel holds
    std::string received;
    std::thread reader([&] { received = peer.bytesUntilClosed(); });  // the server keeps reading
    app.applicationDidEnterBackground();
    reader.join();
    EXPECT_EQ(signOuts(received).size(), 1u);
}

// A glance at another app keeps the seat; a stay longer than the allowance signs out on return.
TEST_F(BackgroundHookTest, WithAnAllowanceTheSeatIsKeptThroughTheBackground) {
    struct Case { const char* id; int secondsAway; bool signedOut; } cases[] = {
        {"two seconds", 2, false},
        {"just inside the allowance", 59, false},
        {"past the allowance", 61, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        LoopbackPeer server;
        store.set(SettingsKeys::singout, false);
        store.set(SettingsKeys::addvirtualplayer, false);
        GridlarkGame::Client* client = connectedClient(server);
        client->setRecoveryAllowance(60);
        std::vector<double> heard;
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->addCustomEventListener(gameScene::kForegroundEvent, [&](engine::EventCustom* e) {
            heard.push_back(*static_cast<double*>(e->getUserData()));
        });

        app.applicationDidEnterBackground();
        EXPECT_FALSE(store.get(SettingsKeys::singout));
        EXPECT_TRUE(client->hasSocket());
        engine::Clock::setFixed(kPinnedTime + c.secondsAway);
        app.applicationWillEnterForeground();
        EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
        EXPECT_EQ(heard, (std::vector<double>{static_cast<double>(c.secondsAway)}));
        EXPECT_EQ(store.get(SettingsKeys::singout), c.signedOut);
        EXPECT_EQ(client->hasSocket(), !c.signedOut);
        if (client->hasSocket()) client->disconnect();
        EXPECT_EQ(signOuts(server.bytesUntilClosed()).size(), c.signedOut ? 1u : 0u);

        events->removeCustomEventListeners(gameScene::kForegroundEvent);
        engine::Clock::setFixed(kPinnedTime);
        GridlarkGame::Client::terminate();
        engine::Director::getInstance()->mainLoop(0);
    }
}

}  // namespace
