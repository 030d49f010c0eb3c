// The optional UDP channel (peer updates). The game never opens it.
#pragma once

#include <cstddef>
#include <netinet/in.h>
#include <string>

namespace GridlarkGame::Utility {

class UdpSocket {
public:
    static constexpr size_t kDatagramSize = 2048;

    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // A non-blocking datagram socket aimed at host (dotted IPv4 only, no DNS). 1 on success, 0 otherwise.
    int connect(const std::string& host, short port);
    bool sockSend(const char* bytes, int length);  // one datagram (an empty one is the hello)
    // One datagram of up to kDatagramSize bytes; false when there is none.
    bool checkMessages(unsigned char* buffer, size_t capacity, size_t& got);
    void disconnect();

private:
    int fd_ = -1;
    sockaddr_in peer_{};
};

}  // namespace GridlarkGame::Utility
