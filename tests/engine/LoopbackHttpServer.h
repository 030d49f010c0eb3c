// A tiny HTTP server on 127.0.0.1 (a free port) for the HTTP client's tests. It serves a few
// fixed pages, or, when silent, accepts connections and never answers. It stops when destroyed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
public:
    enum class Mode { Answer, Silent };
    static constexpr size_t kBigPageSize = 5000;

    explicit LoopbackHttpServer(Mode mode);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::string url(const std::string& path) const;
    // Waits until at least `count` connections have been accepted; false when the time runs out.
    bool waitForConnections(size_t count, std::chrono::milliseconds timeout);

private:
    void run();
    void answer(int fd);

    Mode mode_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::vector<int> held_;  // silent mode: connections kept open until the end
    std::mutex mutex_;
    std::condition_variable accepted_;
    size_t acceptedCount_ = 0;  // under mutex_
    std::thread thread_;
};
