// A TCP proxy on a free loopback port in front of the room server, with faults on demand: cut
// every connection, refuse new ones for a while, delay what passes, or pass it on in small
// separate writes. Its own thread does the forwarding; every control call is thread-safe and
// takes effect at once. Each direction holds at most kMaxHeldBytes; a full direction stops
// reading until it drains.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2etest {

class FaultProxy {
public:
    explicit FaultProxy(int targetPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }

    void cut();                                   // closes every connection now, both ends
    void refuseFor(std::chrono::milliseconds d);  // no listener: new connects are refused
    void cutAndRefuseFor(std::chrono::milliseconds d);
    void setDelay(std::chrono::milliseconds d);   // every chunk waits this long before it goes on
    void setSplit(size_t bytes);                  // 0: as read; else writes of at most this many bytes
    // Each connection's first read from the client (the login) goes on; everything it sends
    // after that is dropped: a server that logs the player in and then answers nothing.
    void dropClientBytesAfterFirstRead();
    int connectionsAccepted() const { return accepted_.load(); }
    // Waits until the proxy's listener is open (or, with false, closed by a refusal); false when
    // it is not so within the time.
    bool waitForListening(bool listening, std::chrono::milliseconds timeout);

    static constexpr size_t kMaxHeldBytes = 1u << 20;

private:
    using Clock = std::chrono::steady_clock;
    struct Chunk {
        Clock::time_point due;
        std::string bytes;
    };
    struct Direction {
        std::deque<Chunk> held;
        size_t heldBytes = 0;
        bool readClosed = false;
        int reads = 0;
    };
    struct Pair {
        int client = -1;
        int server = -1;
        Direction up;    // client -> server
        Direction down;  // server -> client
    };

    void run();
    bool openListener();
    void acceptOne();
    void readInto(int from, Direction& d, bool fromClient);
    bool writeDue(int to, Direction& d, Clock::time_point now);
    void closePair(Pair& p);
    void wake();
    int pollTimeoutMs(Clock::time_point now) const;

    int targetPort_;
    int port_ = 0;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    std::vector<Pair> pairs_;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};

    std::mutex mutex_;  // guards the requests below, made by the test's thread
    bool cutRequested_ = false;
    Clock::time_point refuseUntil_{};
    std::chrono::milliseconds delay_{0};
    size_t split_ = 0;
    bool dropAfterFirstRead_ = false;
    bool listening_ = false;  // what the proxy's thread last made of its listener
    std::condition_variable listeningChanged_;

    std::thread thread_;
};

}  // namespace e2etest
