#include "HttpPeer.h"
#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace roomclienttest {

HttpPeer::HttpPeer(int status, std::string body) {
    const commontest::Listening listening = commontest::listenOnLoopback(1);
    listenFd_ = listening.fd;
    port_ = listening.port;
    thread_ = std::thread([this, status, body = std::move(body)] { serve(status, body); });
}

HttpPeer::~HttpPeer() {
    // Joins before closing, because the thread may still be waiting on the listening socket.
    if (thread_.joinable()) thread_.join();
    close(listenFd_);
}

std::string HttpPeer::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/lookup"; }

std::string HttpPeer::requestLine() {
    if (thread_.joinable()) thread_.join();
    return requestLine_;
}

void HttpPeer::serve(int status, std::string body) {
    pollfd p{listenFd_, POLLIN, 0};
    // Gives up after five seconds, so a join cannot hang when no client connects; the request line
    // then stays empty.
    if (poll(&p, 1, 5000) <= 0) return;
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    std::string request;
    pollfd c{fd, POLLIN, 0};
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 8192 && poll(&c, 1, 5000) > 0) {
        char buffer[1024];
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
    }
    requestLine_ = request.substr(0, request.find("\r\n"));
    std::string reply = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    close(fd);
}

}  // namespace roomclienttest
