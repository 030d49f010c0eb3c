#include "LoopbackHttpServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "LoopbackListener.h"

namespace {

// extraHeaders must be empty or end in CRLF, because the blank line that ends the headers is added
// straight after it.
std::string page(const char* status, const std::string& extraHeaders, const std::string& body) {
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

// The path is the text between the first two spaces: in "GET /hello HTTP/1.1" start is 4 and end
// is 10, which gives "/hello". The method is not looked at.
std::string respond(const std::string& request) {
    size_t start = request.find(' ') + 1, end = request.find(' ', start);
    std::string path = request.substr(start, end - start);
    if (path == "/hello") return page("200 OK", "", "hello gridlark");
    if (path == "/moved") return page("302 Found", "Location: /hello\r\n", "");
    if (path == "/big") return page("200 OK", "", std::string(LoopbackHttpServer::kBigPageSize, 'x'));
    return page("404 Not Found", "", "no such page");
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Mode mode) : mode_(mode) {
    const commontest::Listening listening = commontest::listenOnLoopback(16);
    listenFd_ = listening.fd;
    port_ = listening.port;
    if (::pipe(stopPipe_) != 0) throw std::runtime_error("pipe failed");
    thread_ = std::thread([this] { run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The value of the byte does not matter, since its arrival alone wakes the poll. Joining comes
    // next because the thread uses held_ and the descriptors until it returns.
    char byte = 0;
    [[maybe_unused]] ssize_t ignored = ::write(stopPipe_[1], &byte, 1);
    thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(listenFd_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool LoopbackHttpServer::waitForConnections(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return accepted_.wait_for(lock, timeout, [&] { return acceptedCount_ >= count; });
}

void LoopbackHttpServer::run() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++acceptedCount_;
        }
        accepted_.notify_all();
        if (mode_ == Mode::Silent) {
            held_.push_back(fd);
            continue;
        }
        answer(fd);
        ::close(fd);
    }
}

void LoopbackHttpServer::answer(int fd) {
    std::string request;
    char buf[2048];
    // Headers may come in several pieces, so reading goes on until the blank line is seen or 65536
    // bytes are held.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) return;  // a client that stalls is dropped
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return;
        request.append(buf, static_cast<size_t>(n));
    }
    std::string reply = respond(request);
    for (size_t sent = 0; sent < reply.size();) {
        // send may take only part of the reply, so the loop goes on from sent. MSG_NOSIGNAL turns
        // a closed connection into an error return instead of a SIGPIPE that would end the test
        // program.
        ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}
