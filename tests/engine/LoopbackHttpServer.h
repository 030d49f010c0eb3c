// A tiny HTTP server on 127.0.0.1 (a free port) for the HTTP client's tests. It serves a few
// fixed pages, or, when silent, accepts connections and never answers. It stops when destroyed.
#pragma once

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

private:
    void run();
    void answer(int fd);

    Mode mode_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::vector<int> held_;  // silent mode: connections kept open until the end
    std::thread thread_;
};

// A port on 127.0.0.1 that refuses connections: bound, never listening, for as long as it lives.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    std::string url(const std::string& path) const;

private:
    int fd_ = -1;
    int port_ = 0;
};
