#include "roomclient/TcpSocket.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace GridlarkGame::Utility {

namespace {

template <typename... A>
void note(std::vector<std::string>& log, const char* format, A... args) {
    // Longer lines are cut to 511 characters plus the terminator.
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    log.emplace_back(line);
}

// The host's addresses, IPv4 and IPv6 alike, in the resolver's order; with `resolve` off the
// host must be a numeric address. Empty, the resolver's error logged, when there is none.
std::vector<sockaddr_storage> addressesOf(const std::string& host, int port, bool resolve,
                                          std::vector<std::string>& log) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = resolve ? 0 : AI_NUMERICHOST;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    std::vector<sockaddr_storage> out;
    int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (rc != 0 || found == nullptr) {
        note(log, "gethostbyname: %s", gai_strerror(rc));
        return out;
    }
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        if ((a->ai_family != AF_INET && a->ai_family != AF_INET6) || a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        sockaddr_storage s{};
        std::memcpy(&s, a->ai_addr, a->ai_addrlen);
        out.push_back(s);
    }
    freeaddrinfo(found);
    return out;
}

std::string ipText(const sockaddr_storage& s) {
    char text[INET6_ADDRSTRLEN] = {};
    if (s.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&s)->sin6_addr, text, sizeof text);
    else
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&s)->sin_addr, text, sizeof text);
    return text;
}

socklen_t lengthOf(const sockaddr_storage& s) {
    return s.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

// True means poll reported something, which may be an error or hang-up rather than readiness, so
// the caller's next socket call must find out which. An interrupted wait starts again with the
// full timeout.
bool waitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    int rc;
    do {
        rc = poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

bool finishConnect(int fd, const sockaddr_storage& address, int timeoutMs) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), lengthOf(address)) == 0) return true;
    if (errno != EINPROGRESS) return false;
    if (!waitFor(fd, POLLOUT, timeoutMs)) return false;
    int error = 0;
    socklen_t size = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

}  // namespace

// Each address in turn (a host may have an IPv6 one nothing answers on) within one time limit.
int openTcpConnection(const std::string& host, int port, bool resolve, int timeoutMs, std::vector<std::string>& log) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (const sockaddr_storage& address : addressesOf(host, port, resolve, log)) {
        const std::string ip = ipText(address);
        if (resolve) note(log, "IP ADDRESS :::::::: %s", ip.c_str());
        note(log, "serv_name.sin_port ::: %hu", static_cast<unsigned short>(port));
        note(log, "serv_name.host ::: %s", ip.c_str());
        note(log, "listening on %s:%d", ip.c_str(), port);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        int fd = socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        if (finishConnect(fd, address, static_cast<int>(left))) return fd;
        close(fd);
    }
    return -1;
}

bool sendAllWithin(int fd, const std::string& bytes, int timeoutMs) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // which by default ends the process.
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The limit applies to each wait for buffer room, not to the whole send.
            if (!waitFor(fd, POLLOUT, timeoutMs)) return false;
        } else {
            return false;
        }
    }
    return true;
}

Socket::Socket(int connectedFd, std::unique_ptr<gridlark::protocol::TlsStream> tls, std::string early)
    : fd_(connectedFd), tls_(std::move(tls)), plainIn_(std::move(early)) {}

Socket::~Socket() { sockDisconnect(); }

bool Socket::sendSome(const char* bytes, size_t length, size_t& sent) {
    sent = 0;
    while (sent < length) {
        ssize_t n = send(fd_, bytes + sent, length - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A full kernel buffer is no failure; sent tells the caller how much is left to queue.
            return true;
        } else {
            broken_ = true;
            return false;
        }
    }
    return true;
}

bool Socket::sockSend(const char* bytes, int length) {
    if (broken_ || fd_ < 0) return false;
    if (length <= 0) return true;
    if (!tls_) return queueWire(bytes, static_cast<size_t>(length));
    wire_.clear();
    if (!tls_->send(bytes, static_cast<size_t>(length), wire_)) {
        broken_ = true;
        return false;
    }
    return queueWire(wire_.data(), wire_.size());
}

bool Socket::queueWire(const char* bytes, size_t size) {
    size_t sent = 0;
    // Bytes already queued go first, so a new frame never overtakes the rest of an older one.
    if (queuedBytes() == 0 && !sendSome(bytes, size, sent)) return false;
    if (sent == size) return true;
    if (queuedBytes() + (size - sent) > kMaxQueuedBytes) {
        broken_ = true;
        return false;
    }
    outbox_.append(bytes + sent, size - sent);
    return true;
}

bool Socket::flush() {
    if (broken_ || fd_ < 0) return false;
    if (queuedBytes() == 0) return true;
    size_t sent = 0;
    if (!sendSome(outbox_.data() + outboxSent_, queuedBytes(), sent)) return false;
    // Moving an offset avoids shifting the string after each partial send; the text is cleared
    // only once all of it has gone.
    outboxSent_ += sent;
    if (outboxSent_ == outbox_.size()) {
        outbox_.clear();
        outboxSent_ = 0;
    }
    return true;
}

bool Socket::drain(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // A fixed deadline keeps interruptions and partial sends from stretching the total wait, since
    // the time left is worked out anew on each pass.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (queuedBytes() > 0 && !broken_ && fd_ >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd_, POLLOUT, 0};
        int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) break;
        if (!flush()) break;
    }
    return queuedBytes() == 0;
}

Socket::ReadStatus Socket::checkMessages(unsigned char* buffer, size_t capacity, size_t& got) {
    return tls_ ? readTls(buffer, capacity, got) : readWire(buffer, capacity, got);
}

// One read of records; what they hold is handed out up to `capacity` at a time.
Socket::ReadStatus Socket::readTls(unsigned char* buffer, size_t capacity, size_t& got) {
    got = 0;
    if (plainInTaken_ == plainIn_.size()) {
        plainIn_.clear();
        plainInTaken_ = 0;
        unsigned char records[kReadSize];
        size_t read = 0;
        ReadStatus status = readWire(records, sizeof records, read);
        if (status != ReadStatus::Data) return status;
        wire_.clear();
        if (!tls_->receive(reinterpret_cast<const char*>(records), read, plainIn_, wire_) ||
            (!wire_.empty() && !queueWire(wire_.data(), wire_.size()))) {
            broken_ = true;
            return ReadStatus::Closed;
        }
        if (plainIn_.empty()) return tls_->peerClosed() ? ReadStatus::Closed : ReadStatus::NothingYet;
    }
    got = std::min(capacity, plainIn_.size() - plainInTaken_);
    std::memcpy(buffer, plainIn_.data() + plainInTaken_, got);
    plainInTaken_ += got;
    return ReadStatus::Data;
}

Socket::ReadStatus Socket::readWire(unsigned char* buffer, size_t capacity, size_t& got) {
    got = 0;
    if (fd_ < 0) return ReadStatus::Closed;
    ssize_t n;
    do {
        n = recv(fd_, buffer, capacity, 0);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        got = static_cast<size_t>(n);
        return ReadStatus::Data;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadStatus::NothingYet;
    return ReadStatus::Closed;
}

void Socket::sockDisconnect() {
    if (fd_ < 0) return;
    if (tls_ && !broken_ && queuedBytes() == 0) {  // the close notice, when the kernel takes it now
        wire_.clear();
        tls_->close(wire_);
        size_t sent = 0;
        sendSome(wire_.data(), wire_.size(), sent);
    }
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    fd_ = -1;
}

}  // namespace GridlarkGame::Utility
