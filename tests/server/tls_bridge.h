// A plain TCP port on loopback whose one connection is relayed into a TLS connection to the
// server's TLS port, the certificate checked against `caFile`; so the raw-socket helpers drive a
// TLS player unchanged.
#pragma once
#include <string>
#include <thread>

namespace servertest {

class TlsBridge {
public:
    TlsBridge(int tlsPort, const std::string& caFile);
    ~TlsBridge();
    TlsBridge(const TlsBridge&) = delete;
    TlsBridge& operator=(const TlsBridge&) = delete;
    int port() const { return port_; }

private:
    void relay(int tlsPort, const std::string& caFile);

    int listen_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
};

}  // namespace servertest
