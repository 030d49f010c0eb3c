#include "ws_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wslay/wslay.h>

#include <chrono>
#include <cstring>
#include <random>
#include "LoopbackListener.h"

namespace servertest {

namespace {

bool readable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0;
}

void writeAll(int fd, const char* data, size_t len) {
    while (len > 0) {
        ssize_t n = ::send(fd, data, len, MSG_NOSIGNAL);
        if (n <= 0) return;
        data += n;
        len -= static_cast<size_t>(n);
    }
}

}  // namespace

struct WsClientCallbacks {
    static ssize_t recv(wslay_event_context_ptr ctx, uint8_t* buf, size_t len, int, void* user) {
        auto* c = static_cast<WsClient*>(user);
        if (!c->pending_.empty()) {
            size_t n = std::min(len, c->pending_.size());
            std::memcpy(buf, c->pending_.data(), n);
            c->pending_.erase(0, n);
            return static_cast<ssize_t>(n);
        }
        ssize_t n = ::recv(c->fd_, buf, len, MSG_DONTWAIT);
        if (n > 0) return n;
        if (n == 0) c->peerClosed_ = true;
        wslay_event_set_error(ctx, n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? WSLAY_ERR_WOULDBLOCK
                                                                                      : WSLAY_ERR_CALLBACK_FAILURE);
        return -1;
    }
    static ssize_t send(wslay_event_context_ptr, const uint8_t* data, size_t len, int, void* user) {
        writeAll(static_cast<WsClient*>(user)->fd_, reinterpret_cast<const char*>(data), len);
        return static_cast<ssize_t>(len);
    }
    static int mask(wslay_event_context_ptr, uint8_t* buf, size_t len, void*) {
        static thread_local std::mt19937 random{std::random_device{}()};
        for (size_t i = 0; i < len; ++i) buf[i] = static_cast<uint8_t>(random());
        return 0;
    }
    static void message(wslay_event_context_ptr, const wslay_event_on_msg_recv_arg* arg, void* user) {
        auto* c = static_cast<WsClient*>(user);
        if (arg->opcode == WSLAY_PONG) ++c->pongs_;
        else if (arg->opcode == WSLAY_CONNECTION_CLOSE) c->closeCode_ = arg->status_code;
        else c->received_.append(reinterpret_cast<const char*>(arg->msg), arg->msg_length);
    }
};

WsClient::WsClient(int port, const std::string& request) {
    fd_ = commontest::connectToLoopback(port);
    if (fd_ < 0) return;
    const std::string key = "dGhlIHNhbXBsZSBub25jZQ==";
    std::string req = request.empty() ? "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                                        "Connection: Upgrade\r\nSec-WebSocket-Key: " + key +
                                            "\r\nSec-WebSocket-Version: 13\r\nOrigin: http://127.0.0.1\r\n\r\n"
                                      : request;
    upgrade(req);
}

WsClient::~WsClient() {
    if (ctx_) wslay_event_context_free(ctx_);
    if (fd_ >= 0) ::close(fd_);
}

bool WsClient::upgrade(const std::string& request) {
    writeAll(fd_, request.data(), request.size());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (answer_.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (!readable(fd_, 100)) continue;
        char buf[4096];
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) {
            peerClosed_ = true;
            return false;
        }
        answer_.append(buf, static_cast<size_t>(n));
    }
    size_t end = answer_.find("\r\n\r\n");
    if (end == std::string::npos || answer_.rfind("HTTP/1.1 101", 0) != 0) return false;
    pending_ = answer_.substr(end + 4);
    answer_.resize(end + 4);
    static const wslay_event_callbacks callbacks = {WsClientCallbacks::recv, WsClientCallbacks::send,
                                                    WsClientCallbacks::mask, nullptr, nullptr, nullptr,
                                                    WsClientCallbacks::message};
    if (wslay_event_context_client_init(&ctx_, &callbacks, this) != 0) ctx_ = nullptr;
    return ctx_ != nullptr;
}

void WsClient::flush() {
    if (ctx_) wslay_event_send(ctx_);
}

void WsClient::sendMessage(const std::string& payload, bool binary) {
    if (!ctx_) return;
    wslay_event_msg msg{static_cast<uint8_t>(binary ? WSLAY_BINARY_FRAME : WSLAY_TEXT_FRAME),
                        reinterpret_cast<const uint8_t*>(payload.data()), payload.size()};
    wslay_event_queue_msg(ctx_, &msg);
    flush();
}

void WsClient::sendPing(const std::string& payload) {
    if (!ctx_) return;
    wslay_event_msg msg{WSLAY_PING, reinterpret_cast<const uint8_t*>(payload.data()), payload.size()};
    wslay_event_queue_msg(ctx_, &msg);
    flush();
}

void WsClient::sendRaw(const std::string& bytes) { writeAll(fd_, bytes.data(), bytes.size()); }

bool WsClient::pump(int timeoutMs) {
    if (peerClosed_) return false;
    if (!ctx_) {
        if (readable(fd_, timeoutMs)) {
            char buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n > 0) answer_.append(buf, static_cast<size_t>(n));
            else peerClosed_ = true;
        }
        return !peerClosed_;
    }
    if (pending_.empty() && !readable(fd_, timeoutMs)) return true;
    if (wslay_event_recv(ctx_) != 0 || wslay_event_get_close_received(ctx_)) peerClosed_ = true;
    flush();
    return !peerClosed_;
}

bool WsClient::closedByServer(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline)
        if (!pump(50)) return true;
    return false;
}

std::string WsClient::takeReceived() {
    std::string out;
    out.swap(received_);
    return out;
}

WsBridge::WsBridge(int wsPort) : bridge_([wsPort](int tcp, int stopFd) { relay(wsPort, tcp, stopFd); }) {}

void WsBridge::relay(int wsPort, int tcp, int stopFd) {
    WsClient ws(wsPort);
    while (ws.upgraded()) {
        pollfd fds[3] = {{tcp, POLLIN, 0}, {ws.fd(), POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (poll(fds, 3, -1) <= 0 || (fds[2].revents & POLLIN)) break;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buf[16384];
            ssize_t n = ::recv(tcp, buf, sizeof buf, 0);
            if (n <= 0) break;
            ws.sendMessage(std::string(buf, static_cast<size_t>(n)));
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            bool open = ws.pump(0);
            std::string bytes = ws.takeReceived();
            writeAll(tcp, bytes.data(), bytes.size());
            if (!open) break;
        }
    }
}

}  // namespace servertest
