#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace commontest {

namespace {

[[noreturn]] void fail(const char* call, int fd) {
    const std::string what = std::string("loopback listener: ") + call + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    throw std::runtime_error(what);
}

// A TCP socket bound to 127.0.0.1:port (0: a free one); its port as bound.
Listening bindOnLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) fail("socket", fd);
    const int yes = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0) fail("setsockopt", fd);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) fail("bind", fd);
    socklen_t len = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) fail("getsockname", fd);
    return {fd, ntohs(addr.sin_port)};
}

}  // namespace

Listening listenOnLoopback(int backlog, int port) {
    const Listening bound = bindOnLoopback(port);
    if (::listen(bound.fd, backlog) != 0) fail("listen", bound.fd);
    return bound;
}

RefusingPort::RefusingPort() {
    const Listening bound = bindOnLoopback(0);
    fd_ = bound.fd;
    port_ = bound.port;
}

RefusingPort::~RefusingPort() { ::close(fd_); }

std::string RefusingPort::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int connectToLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace commontest
