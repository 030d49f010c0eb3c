/*
 * Exchanges single datagrams with one fixed peer. connect only stores the address and opens a
 * socket, with no handshake; sockSend aims at that address and checkMessages compares each sender
 * with it. Until connect succeeds, both return false.
 */
#include "roomclient/UdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace GridlarkGame::Utility {

UdpSocket::~UdpSocket() { disconnect(); }

int UdpSocket::connect(const std::string& host, short port) {
    disconnect();
    peer_ = {};
    peer_.sin_family = AF_INET;
    // A port above 32767 arrives as a negative short, and the cast restores it: -25536 becomes
    // 40000.
    peer_.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &peer_.sin_addr) != 1) return 0;
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    return fd_ >= 0 ? 1 : 0;
}

bool UdpSocket::sockSend(const char* bytes, int length) {
    if (fd_ < 0 || length < 0) return false;
    ssize_t n = sendto(fd_, bytes, static_cast<size_t>(length), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&peer_),
                       sizeof peer_);
    return n == length;
}

bool UdpSocket::checkMessages(unsigned char* buffer, size_t capacity, size_t& got) {
    got = 0;
    if (fd_ < 0) return false;
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    ssize_t n = recvfrom(fd_, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (n < 0) return false;
    // Only the server's datagrams count; anyone on the network can aim one at our port.
    if (from.sin_addr.s_addr != peer_.sin_addr.s_addr || from.sin_port != peer_.sin_port) return false;
    // May be 0 with a true result, since an empty datagram is still a message.
    got = static_cast<size_t>(n);
    return true;
}

void UdpSocket::disconnect() {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
}

}  // namespace GridlarkGame::Utility
