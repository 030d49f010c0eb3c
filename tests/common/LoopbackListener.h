// The one way a test listens on (and connects to) TCP on loopback: a socket on 127.0.0.1, on a free port the system picks (or
// the port asked for), every call checked. A failure throws std::runtime_error naming the call,
// so no test runs against a socket that is not listening.
#pragma once

#include <string>

namespace commontest {

struct Listening {
    int fd = -1;  // the caller's to close
    int port = 0;
};

// `backlog` pending connections; `port` 0 for a free one. SO_REUSEADDR is set so a port asked
// for again (a proxy restarted on its old port) is free at once.
Listening listenOnLoopback(int backlog, int port = 0);

// A port on 127.0.0.1 that refuses connections: bound, never listening, for as long as it lives
// (no other socket can take it meanwhile).
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }
    std::string url(const std::string& path) const;  // http://127.0.0.1:PORT + path

private:
    int fd_ = -1;
    int port_ = 0;
};

// A blocking TCP connection to 127.0.0.1:port; -1 when refused (or no socket could be made).
int connectToLoopback(int port);

}  // namespace commontest
