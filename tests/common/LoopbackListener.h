// The one way a test listens on (and connects to) TCP on loopback: a socket on 127.0.0.1, on a free port the system picks (or
// the port asked for), every call checked. A failure throws std::runtime_error naming the call,
// so no test runs against a socket that is not listening.
#pragma once

namespace commontest {

struct Listening {
    int fd = -1;  // the caller's to close
    int port = 0;
};

// `backlog` pending connections; `port` 0 for a free one. SO_REUSEADDR is set so a port asked
// for again (a proxy restarted on its old port) is free at once.
Listening listenOnLoopback(int backlog, int port = 0);

// A blocking TCP connection to 127.0.0.1:port; -1 when refused (or no socket could be made).
int connectToLoopback(int port);

}  // namespace commontest
