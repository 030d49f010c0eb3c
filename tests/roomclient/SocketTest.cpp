// The TCP socket's send queue: a frame the kernel takes only in part is finished later, in order.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "roomclient/TcpSocket.h"

using GridlarkGame::Utility::Socket;

namespace {

struct Pair {
    Pair() {
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds);
        int small = 4096;
        setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    ~Pair() {
        if (fds[1] >= 0) close(fds[1]);
    }
    std::string drain() {
        std::string out;
        char buffer[8192];
        ssize_t n;
        while ((n = recv(fds[1], buffer, sizeof buffer, 0)) > 0) out.append(buffer, static_cast<size_t>(n));
        return out;
    }
    int fds[2] = {-1, -1};
};

}  // namespace

TEST(TcpSocket, PartialSendsAreFinishedInOrder) {
    Pair pair;
    Socket socket(pair.fds[0]);
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        std::string frame = "frame-" + std::to_string(i) + std::string(500, static_cast<char>('a' + i % 26));
        expected += frame;
        ASSERT_TRUE(socket.sockSend(frame.data(), static_cast<int>(frame.size())));
    }
    EXPECT_GT(socket.queuedBytes(), 0u) << "the kernel buffer is small, so some bytes must wait";
    std::string got;
    for (int round = 0; round < 10000 && got.size() < expected.size(); ++round) {
        got += pair.drain();
        ASSERT_TRUE(socket.flush());
    }
    got += pair.drain();
    EXPECT_EQ(got, expected);
    EXPECT_EQ(socket.queuedBytes(), 0u);
}

TEST(TcpSocket, QueueBeyondTheLimitBreaksTheConnection) {
    Pair pair;
    Socket socket(pair.fds[0]);
    std::string big(64 * 1024, 'z');
    bool ok = true;
    for (size_t sent = 0; ok && sent <= Socket::kMaxQueuedBytes + big.size() * 2; sent += big.size())
        ok = socket.sockSend(big.data(), static_cast<int>(big.size()));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(socket.isBroken());
    EXPECT_LE(socket.queuedBytes(), Socket::kMaxQueuedBytes);
}

TEST(TcpSocket, SendToAClosedPeerFailsWithoutSignal) {
    Pair pair;
    Socket socket(pair.fds[0]);
    close(pair.fds[1]);
    pair.fds[1] = -1;
    EXPECT_FALSE(socket.sockSend("abc", 3));
    EXPECT_TRUE(socket.isBroken());
    unsigned char buffer[16];
    size_t got = 0;
    EXPECT_EQ(socket.checkMessages(buffer, sizeof buffer, got), Socket::ReadStatus::Closed);
}
