// The optional UDP channel: hello, the server's answer and acknowledgement, peer updates both
// ways, and datagrams from anyone but the server ignored.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ClientHarness.h"

using namespace GridlarkGame;
using namespace roomclienttest;

namespace {

// A datagram socket on 127.0.0.1 at a given port, or at any port when 0.
struct UdpPeer {
    explicit UdpPeer(int port) {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        bound = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~UdpPeer() { close(fd); }
    bool receive(std::string& out) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) return false;
        char buffer[2048];
        socklen_t size = sizeof client;
        ssize_t n = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&client), &size);
        if (n < 0) return false;
        out.assign(buffer, static_cast<size_t>(n));
        return true;
    }
    void sendTo(const sockaddr_in& to, const std::string& bytes) {
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    int fd;
    bool bound = false;
    sockaddr_in client{};
};

class UdpChannel : public ClientHarness {};

}  // namespace

TEST_F(UdpChannel, HelloAnswerAndPeerUpdates) {
    UdpPeer server(peer.port());
    ASSERT_TRUE(server.bound);
    logIn();
    client->initUDP();
    std::string datagram;
    ASSERT_TRUE(server.receive(datagram));
    EXPECT_EQ(datagram, "") << "the hello is an empty datagram";

    UdpPeer stranger(0);
    stranger.sendTo(server.client, std::string("\x01@0\x00{}", 6));  // not from the server: ignored
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_TRUE(listener.calls.empty());

    server.sendTo(server.client, std::string("\x01@0\x00{}", 6));
    ASSERT_TRUE(pumpUntilCalls(1));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"onInitUDPDone 0"}));
    ASSERT_TRUE(server.receive(datagram));
    EXPECT_EQ(datagram, "") << "the acknowledgement is an empty datagram too";

    server.sendTo(server.client, std::string("\x02:0\x00peer", 8));
    ASSERT_TRUE(pumpUntilCalls(2));
    EXPECT_EQ(listener.calls.back(), "onUpdatePeersReceived 4 udp");
    EXPECT_EQ(std::string(listener.peerBytes.begin(), listener.peerBytes.end()), "peer");

    client->sendUdpUpdate(reinterpret_cast<const unsigned char*>("ab"), 2);
    ASSERT_TRUE(server.receive(datagram));
    EXPECT_EQ(datagram, std::string("\x00\x1e\x00\x00\x00\x2a\x00\x00\x00\x00\x02\x01\x00\x00\x00\x02"
                                    "ab",
                                    18));
    EXPECT_TRUE(peer.readExactly(1, 100).empty()) << "nothing of it went over TCP";
}
