// A deadline for each look-up connection as a whole: libmicrohttpd's own timeout counts from
// the last byte, so a client that sends one byte a second holds its connection forever, and a
// few thousand of them left no room for honest look-ups. A thread of its own shuts the socket
// of a connection past its deadline; the daemon then sees it end and cleans up as for any close.
#pragma once
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace gridlark::lookup {

class ConnectionDeadline {
public:
    explicit ConnectionDeadline(std::chrono::milliseconds limit);
    ~ConnectionDeadline();  // stops the thread
    ConnectionDeadline(const ConnectionDeadline&) = delete;
    ConnectionDeadline& operator=(const ConnectionDeadline&) = delete;

    // The daemon's connection notices (on its polling thread).
    void opened(int fd);
    void closed(int fd);

private:
    void run();

    std::chrono::milliseconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<int, std::chrono::steady_clock::time_point> open_;  // socket -> when it opened
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace gridlark::lookup
