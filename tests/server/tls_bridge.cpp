#include "tls_bridge.h"

#include "LoopbackListener.h"
#include "protocol/TlsStream.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace servertest {

namespace {
bool writeAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

TlsBridge::TlsBridge(int tlsPort, const std::string& caFile)
    : bridge_([tlsPort, caFile](int tcp, int stopFd) { relay(tlsPort, caFile, tcp, stopFd); }) {}

void TlsBridge::relay(int tlsPort, const std::string& caFile, int tcp, int stopFd) {
    using gridlark::protocol::TlsContext;
    using gridlark::protocol::TlsStream;
    std::string error;
    std::unique_ptr<TlsContext> context = TlsContext::forClient(caFile, error);
    if (!context) return;
    int server = commontest::connectToLoopback(tlsPort);
    TlsStream tls(*context, "127.0.0.1");
    std::string wire;
    bool open = server >= 0 && tls.start(wire) && writeAll(server, wire);
    while (open) {
        pollfd fds[3] = {{tcp, POLLIN, 0}, {server, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (poll(fds, 3, -1) <= 0 || (fds[2].revents & POLLIN)) break;
        char buf[16384];
        std::string plain;
        wire.clear();
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t n = ::recv(tcp, buf, sizeof buf, 0);
            open = n > 0 && tls.send(buf, static_cast<size_t>(n), wire) && writeAll(server, wire);
        }
        wire.clear();
        if (open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            ssize_t n = ::recv(server, buf, sizeof buf, 0);
            open = n > 0 && tls.receive(buf, static_cast<size_t>(n), plain, wire) && writeAll(server, wire) &&
                   writeAll(tcp, plain) && !tls.peerClosed();
        }
    }
    if (server >= 0) ::close(server);
}

}  // namespace servertest
