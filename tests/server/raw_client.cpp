#include "raw_client.h"

#include "protocol/JsonEnd.h"
#include "server/net_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace servertest {

using Clock = std::chrono::steady_clock;

std::string Message::str(const char* key) const {
    const cJSON* i = item(key);
    return cJSON_IsString(i) ? i->valuestring : "";
}

int64_t Message::num(const char* key, int64_t absent) const {
    const cJSON* i = item(key);
    return cJSON_IsNumber(i) ? static_cast<int64_t>(i->valuedouble) : absent;
}

bool Message::boolean(const char* key) const { return cJSON_IsTrue(item(key)); }

const cJSON* Message::item(const char* key) const {
    return root ? cJSON_GetObjectItemCaseSensitive(root.get(), key) : nullptr;
}

RawClient::RawClient(int port, const std::string& host, const std::string& from) {
    std::optional<gridlark::server::SocketAddress> a = gridlark::server::parseIpAddress(host, port);
    if (!a) return;
    fd_ = socket(a->family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!from.empty()) {
        std::optional<gridlark::server::SocketAddress> source = gridlark::server::parseIpAddress(from, 0);
        if (!source || bind(fd_, source->raw(), source->length) != 0) close();
    }
    if (fd_ >= 0 && connect(fd_, a->raw(), a->length) != 0) close();
}

RawClient::~RawClient() { close(); }

void RawClient::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void RawClient::sendRaw(const std::string& bytes) {
    size_t done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void RawClient::sendLogin(const std::string& json) { sendRaw("0000" + json); }

void RawClient::sendHeaded(int code, const std::string& json, char pad) { sendHeadedAs(code, session, json, pad); }

void RawClient::sendHeadedAs(int code, int64_t sessionId, const std::string& json, char pad) {
    std::string frame;
    frame.push_back(static_cast<char>('0' + code / 10));
    frame.push_back(static_cast<char>('0' + code % 10));
    frame += "00";
    std::string digits = std::to_string(sessionId);
    frame += digits;
    frame.append(10 - digits.size(), pad);
    sendRaw(frame + json);
}

bool RawClient::pump(int timeoutMs) {
    if (fd_ < 0 || peerClosed_) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char buf[65536];
    ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) {
        peerClosed_ = true;
        return false;
    }
    in_.append(buf, static_cast<size_t>(n));
    parseFrames();
    return true;
}

void RawClient::parseFrames() {
    while (in_.size() > 4) {
        gridlark::protocol::JsonEnd scanner;
        size_t pos = 4;
        if (scanner.scan(in_.data(), in_.size(), pos) != gridlark::protocol::JsonEnd::Status::Done)
            return;
        Message m;
        m.kind = in_[0];
        m.code = in_[1] - '0';
        m.result = m.kind == '1' ? in_[2] - '0' : 0;
        m.json = in_.substr(4, pos - 4);
        m.root.reset(cJSON_ParseWithLength(m.json.data(), m.json.size()), cJSON_Delete);
        queue_.push_back(std::move(m));
        in_.erase(0, pos);
    }
}

std::optional<Message> RawClient::waitFor(char kind, int code, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            if (it->kind == kind && it->code == code) {
                Message m = *it;
                queue_.erase(it);
                return m;
            }
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return std::nullopt;
        if (!pump(static_cast<int>(left)) && (peerClosed_ || fd_ < 0)) return std::nullopt;
    }
}

bool RawClient::quietFor(char kind, int code, int ms) { return !waitFor(kind, code, ms).has_value(); }

bool RawClient::closedByServer(int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!peerClosed_ && Clock::now() < deadline) {
        pump(50);
        queue_.clear();
        in_.clear();
    }
    return peerClosed_;
}

}  // namespace servertest
