// A plain TCP port on loopback whose one connection a thread of its own relays elsewhere (into a
// WebSocket or a TLS connection to the server), so the raw-socket helpers drive such a player
// unchanged. The relay gets the accepted connection and a descriptor that turns readable when
// the bridge goes; it returns when either side ends.
#pragma once
#include <functional>
#include <thread>

namespace servertest {

class LoopbackBridge {
public:
    using Relay = std::function<void(int tcp, int stopFd)>;
    explicit LoopbackBridge(Relay relay);
    ~LoopbackBridge();
    LoopbackBridge(const LoopbackBridge&) = delete;
    LoopbackBridge& operator=(const LoopbackBridge&) = delete;
    int port() const { return port_; }

private:
    void run(const Relay& relay);

    int listen_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
};

}  // namespace servertest
