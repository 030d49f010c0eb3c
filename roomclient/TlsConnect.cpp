#include "roomclient/TlsConnect.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>

#include "roomclient/TcpSocket.h"

namespace GridlarkGame::Utility {

namespace {
using Clock = std::chrono::steady_clock;

int millisLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for bytes and reads them: 0 on a timeout or a closed connection.
ssize_t readWithin(int fd, char* buffer, size_t capacity, Clock::time_point deadline) {
    for (;;) {
        ssize_t n = recv(fd, buffer, capacity, 0);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return 0;
        pollfd p{fd, POLLIN, 0};
        int left = millisLeft(deadline);
        if (left == 0 || (poll(&p, 1, left) < 0 && errno != EINTR)) return 0;
    }
}
}  // namespace

std::unique_ptr<gridlark::protocol::TlsStream> handshakeTls(int fd, const std::string& host, const std::string& caFile,
                                                            int timeoutMs, std::string& early, std::string& error) {
    using gridlark::protocol::TlsContext;
    using gridlark::protocol::TlsStream;
    std::unique_ptr<TlsContext> context = TlsContext::forClient(caFile, error);
    if (!context) return nullptr;
    // The stream keeps what it needs of the context; the context may go when this returns.
    auto stream = std::make_unique<TlsStream>(*context, host);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string wire;
    bool ok = stream->ok() && stream->start(wire);
    char buffer[16 * 1024];
    while (ok && !stream->established()) {
        if (!wire.empty() && !sendAllWithin(fd, wire, millisLeft(deadline))) {
            error = "the TLS handshake could not be sent";
            return nullptr;
        }
        wire.clear();
        ssize_t n = readWithin(fd, buffer, sizeof buffer, deadline);
        if (n <= 0) {
            error = millisLeft(deadline) == 0 ? "the TLS handshake took too long" : "the server closed during the TLS handshake";
            return nullptr;
        }
        ok = stream->receive(buffer, static_cast<size_t>(n), early, wire);
    }
    // The last flight (or the alert that tells the server why it was refused).
    if (!wire.empty()) sendAllWithin(fd, wire, millisLeft(deadline));
    if (!ok) {
        error = stream->error();
        return nullptr;
    }
    return stream;
}

}  // namespace GridlarkGame::Utility
