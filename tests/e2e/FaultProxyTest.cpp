// The fault-injecting proxy itself, in front of a loopback echo peer: bytes pass both ways,
// split writes still carry every byte in order, a delay holds them back, a cut closes the
// connection, and refusing turns connects away until the time is up.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "FaultProxy.h"
#include "LoopbackListener.h"

namespace e2etest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Echoes whatever each connection sends, one connection at a time, until destroyed.
class EchoPeer {
public:
    EchoPeer() {
        const commontest::Listening listening = commontest::listenOnLoopback(8);
        fd_ = listening.fd;
        port_ = listening.port;
        thread_ = std::thread([this] { run(); });
    }
    ~EchoPeer() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    int port() const { return port_; }

private:
    void run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) != 1) continue;
            int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            char buffer[4096];
            // Checks stop_ here too, because a client that stays connected but silent would
            // otherwise keep the destructor waiting.
            while (!stop_) {
                pollfd q{c, POLLIN, 0};
                if (poll(&q, 1, 50) != 1) continue;
                ssize_t n = recv(c, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                send(c, buffer, static_cast<size_t>(n), MSG_NOSIGNAL);
            }
            close(c);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Reads until `want` bytes came, the peer closed, or 5 s passed; counts the reads it took.
std::string readBytes(int fd, size_t want, int* reads = nullptr) {
    std::string got;
    const auto end = Clock::now() + 5s;
    // The short poll lets the deadline be checked even when nothing arrives. The result can be
    // shorter than `want` after a timeout or close, and longer when one recv brings more than was
    // asked for.
    while (got.size() < want && Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) != 1) continue;
        char buffer[4096];
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
        if (reads) ++*reads;
    }
    return got;
}

bool closedWithin(int fd, std::chrono::milliseconds limit) {
    pollfd p{fd, POLLIN, 0};
    // A closed connection polls as readable and recv then gives 0, or a negative value after a
    // reset. A waiting data byte is consumed and counts as still open, so callers read the
    // expected bytes first.
    if (poll(&p, 1, static_cast<int>(limit.count())) != 1) return false;
    char c;
    return recv(fd, &c, 1, 0) <= 0;
}

class Proxy : public ::testing::Test {
protected:
    // Declared before the proxy, whose initializer needs the port; destruction runs the other way,
    // so the peer outlives the proxy.
    EchoPeer echo;
    FaultProxy proxy{echo.port()};
};

TEST_F(Proxy, BytesPassBothWaysWhateverTheWritesAreCutInto) {
    struct Case { const char* id; size_t split; int minReads; } cases[] = {{"as read", 0, 1}, {"split in 7", 7, 3}};
    for (const auto& c : cases) {
        ASSERT_TRUE(proxy.ok());
        proxy.setSplit(c.split);
        int fd = commontest::connectToLoopback(proxy.port());
        ASSERT_GE(fd, 0) << c.id;
        const std::string message = "1000{\"playersessionid\":42,\"playerid\":\"acc\"}";
        send(fd, message.data(), message.size(), MSG_NOSIGNAL);
        int reads = 0;
        EXPECT_EQ(readBytes(fd, message.size(), &reads), message) << c.id;
        EXPECT_GE(reads, c.minReads) << c.id;
        close(fd);
    }
}

TEST_F(Proxy, ADelayHoldsTheBytesBack) {
    proxy.setDelay(300ms);
    int fd = commontest::connectToLoopback(proxy.port());
    ASSERT_GE(fd, 0);
    const auto start = Clock::now();
    send(fd, "ping", 4, MSG_NOSIGNAL);
    EXPECT_EQ(readBytes(fd, 4), "ping");
    EXPECT_GE(Clock::now() - start, 600ms) << "held on the way there and on the way back";
    close(fd);
}

TEST_F(Proxy, AfterTheFirstReadTheClientIsNoLongerHeard) {
    proxy.dropClientBytesAfterFirstRead();
    int fd = commontest::connectToLoopback(proxy.port());
    ASSERT_GE(fd, 0);
    send(fd, "login", 5, MSG_NOSIGNAL);
    EXPECT_EQ(readBytes(fd, 5), "login");
    send(fd, "join", 4, MSG_NOSIGNAL);
    EXPECT_EQ(readBytes(fd, 1).size(), 0u) << "dropped on its way to the server";
    close(fd);
}

TEST_F(Proxy, ACutClosesAndRefusingTurnsConnectsAwayUntilTheTimeIsUp) {
    int fd = commontest::connectToLoopback(proxy.port());
    ASSERT_GE(fd, 0);
    send(fd, "x", 1, MSG_NOSIGNAL);
    ASSERT_EQ(readBytes(fd, 1), "x");
    proxy.cutAndRefuseFor(1500ms);  // long enough for the connect below on a loaded machine
    EXPECT_TRUE(closedWithin(fd, 2000ms));
    close(fd);
    ASSERT_TRUE(proxy.waitForListening(false, 2000ms));
    EXPECT_LT(commontest::connectToLoopback(proxy.port()), 0) << "refused while the time runs";
    ASSERT_TRUE(proxy.waitForListening(true, 5000ms)) << "listening again once the time is up";
    int again = commontest::connectToLoopback(proxy.port());
    ASSERT_GE(again, 0) << "accepted again afterwards, on the same port";
    send(again, "y", 1, MSG_NOSIGNAL);
    EXPECT_EQ(readBytes(again, 1), "y");
    close(again);
}

}  // namespace
}  // namespace e2etest
