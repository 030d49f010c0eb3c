// The server's single event loop: epoll over the listening socket, a signalfd
// and every client; non-blocking sockets; bounded input and output per client.
#pragma once
#include "config.h"
#include "frame_reader.h"
#include "server_core.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace gridlark::server {

class EventLoop : public Transport {
public:
    static constexpr size_t kMaxOutputBytes = 256 * 1024;  // a client that stops reading is dropped
    static constexpr size_t kReadChunk = 16 * 1024;

    explicit EventLoop(const ServerConfig& config);
    ~EventLoop() override;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Binds and listens; prints "listening on HOST:PORT". False with `error` set on failure.
    bool start(std::string& error);
    void setCore(ServerCore* core) { core_ = core; }
    void run();  // until SIGINT or SIGTERM

    void send(ConnId conn, const std::string& bytes) override;
    void close(ConnId conn) override;
    void setSilenceLimit(ConnId conn, double seconds) override;
    std::string addressOf(ConnId conn) const override;

private:
    struct Connection {
        int fd = -1;
        std::string peer;
        std::string address;       // the peer's IP, for the per-address cap
        FrameReader reader;
        std::string out;
        size_t outPos = 0;
        bool writing = false;      // EPOLLOUT armed
        bool closing = false;
        bool sawFrame = false;
        TimePoint opened{};
        TimePoint partialSince{};  // when the held half frame started; epoch when none
        TimePoint lastHeard{};     // last bytes received
        double silenceLimit = 0;   // seconds; 0 until a login announced its keep-alive
        double requests = 0;       // request allowance (token bucket)
        TimePoint refilled{};
        TimePoint throttledSince{};  // ran out of allowance and has not recovered; epoch when not
        bool paused = false;       // not read until the allowance is back
        std::string closeReason;
    };

    void acceptClients();
    void acceptOne(int fd, const std::string& address, const std::string& peer);
    void readClient(ConnId id, Connection& c);
    void drainFrames(ConnId id, Connection& c);
    void flushClient(ConnId id, Connection& c);
    void flushDirty();
    void closeMarked();
    void markClosing(ConnId id, Connection& c, const std::string& reason);
    void sweepIdle(TimePoint now);
    int waitMillis(TimePoint now) const;
    bool updateInterest(ConnId id, Connection& c);
    bool takeRequest(ConnId id, Connection& c, TimePoint now);
    void refillRequests(Connection& c, TimePoint now);
    void resumePaused(TimePoint now);
    bool addToEpoll(int fd, uint64_t tag, std::string& error);

    const ServerConfig& config_;
    ServerCore* core_ = nullptr;
    int epoll_ = -1;
    int listen_ = -1;
    int signals_ = -1;
    int reserveFd_ = -1;
    ConnId nextId_ = 1;
    std::unordered_map<ConnId, Connection> conns_;
    std::vector<ConnId> dirty_;
    std::vector<ConnId> toClose_;
    std::vector<ConnId> paused_;
    std::unordered_map<std::string, size_t> perAddress_;
    TimePoint nextSweep_{};
    bool stop_ = false;
};

}  // namespace gridlark::server
