// The TCP connection to the room server. Opening it (DNS, connect with a time limit, the login
// send) happens on the connection thread; once handed over, the object is used only by the main
// thread: non-blocking reads, and sends whose unsent rest waits in order for the next flush.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "protocol/TlsStream.h"

namespace GridlarkGame::Utility {

// Connection-thread side. Each returns -1 / false on failure and appends what it did to `log`
// (the thread never calls the engine; the main thread prints these lines).
int openTcpConnection(const std::string& host, int port, bool resolve, int timeoutMs, std::vector<std::string>& log);
bool sendAllWithin(int fd, const std::string& bytes, int timeoutMs);

class Socket {
public:
    static constexpr size_t kMaxQueuedBytes = 1 << 20;  // a peer that stops reading is a lost connection
    static constexpr size_t kReadSize = 4096;

    enum class ReadStatus { Data, NothingYet, Closed };

    // Takes ownership; the descriptor is non-blocking. With `tls` (its handshake done) every byte
    // goes through it; `early` is plain text that arrived with the handshake.
    explicit Socket(int connectedFd, std::unique_ptr<gridlark::protocol::TlsStream> tls = nullptr, std::string early = "");
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Sends what the kernel takes now and queues the rest. False once the connection is broken.
    bool sockSend(const char* bytes, int length);
    // Sends queued bytes; called by the pump every frame. False once the connection is broken.
    bool flush();
    // One non-blocking read of up to `capacity` bytes.
    ReadStatus checkMessages(unsigned char* buffer, size_t capacity, size_t& got);
    // Waits up to `timeoutMs` for the kernel to take the queued bytes (a closing connection's last
    // frames, such as sign-outs). True when nothing is left queued.
    bool drain(int timeoutMs);
    // Shuts down both directions and closes.
    void sockDisconnect();

    bool isBroken() const { return broken_; }
    size_t queuedBytes() const { return outbox_.size() - outboxSent_; }

private:
    bool sendSome(const char* bytes, size_t length, size_t& sent);
    bool queueWire(const char* bytes, size_t length);
    ReadStatus readWire(unsigned char* buffer, size_t capacity, size_t& got);
    ReadStatus readTls(unsigned char* buffer, size_t capacity, size_t& got);

    int fd_;
    std::unique_ptr<gridlark::protocol::TlsStream> tls_;
    std::string plainIn_;    // opened records not yet handed to the reader
    size_t plainInTaken_ = 0;
    std::string wire_;       // scratch: records to send
    std::string outbox_;
    size_t outboxSent_ = 0;
    bool broken_ = false;
};

}  // namespace GridlarkGame::Utility
