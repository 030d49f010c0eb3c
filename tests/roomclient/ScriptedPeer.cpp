#include "ScriptedPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "roomclient/MessageReader.h"
#include "LoopbackListener.h"

namespace roomclienttest {

namespace {

bool readable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0;
}

}  // namespace

ScriptedPeer::ScriptedPeer() {
    const commontest::Listening listening = commontest::listenOnLoopback(4);
    listenFd_ = listening.fd;
    port_ = listening.port;
}

ScriptedPeer::~ScriptedPeer() {
    closeConnection();
    stopListening();
}

bool ScriptedPeer::accept(int timeoutMs) {
    if (listenFd_ < 0 || !readable(listenFd_, timeoutMs)) return false;
    connFd_ = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    return connFd_ >= 0;
}

std::string ScriptedPeer::readExactly(size_t n, int timeoutMs) {
    std::string out;
    while (out.size() < n && readable(connFd_, timeoutMs)) {
        char buffer[4096];
        size_t want = std::min(sizeof buffer, n - out.size());
        ssize_t got = recv(connFd_, buffer, want, 0);
        if (got <= 0) break;
        out.append(buffer, static_cast<size_t>(got));
    }
    return out;
}

std::string ScriptedPeer::readLoginFrame(int timeoutMs) {
    GridlarkGame::MessageReader reader;
    GridlarkGame::MessageReader::Message m;
    std::string out;
    while (readable(connFd_, timeoutMs)) {
        char c;
        if (recv(connFd_, &c, 1, 0) != 1) break;
        out += c;
        reader.feed(reinterpret_cast<unsigned char*>(&c), 1);
        if (reader.next(m) != GridlarkGame::MessageReader::Result::Incomplete) break;
    }
    return out;
}

void ScriptedPeer::send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(connFd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

void ScriptedPeer::closeConnection() {
    if (connFd_ >= 0) close(connFd_);
    connFd_ = -1;
}

void ScriptedPeer::stopListening() {
    if (listenFd_ >= 0) close(listenFd_);
    listenFd_ = -1;
}

}  // namespace roomclienttest
