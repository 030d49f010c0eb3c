// A plain TCP port on loopback whose one connection is relayed into a TLS connection to the
// server's TLS port, the certificate checked against `caFile`; so the raw-socket helpers drive a
// TLS player unchanged.
#pragma once
#include "loopback_bridge.h"

#include <string>

namespace servertest {

class TlsBridge {
public:
    TlsBridge(int tlsPort, const std::string& caFile);
    int port() const { return bridge_.port(); }

private:
    static void relay(int tlsPort, const std::string& caFile, int tcp, int stopFd);

    LoopbackBridge bridge_;
};

}  // namespace servertest
