// Listening addresses: IPv4 or IPv6, as the command line names them and as logs show them.
#pragma once
#include <sys/socket.h>

#include <optional>
#include <string>

namespace gridlark::server {

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;

    const sockaddr* raw() const { return reinterpret_cast<const sockaddr*>(&storage); }
    sockaddr* raw() { return reinterpret_cast<sockaddr*>(&storage); }
    int family() const { return storage.ss_family; }
};

// A numeric IPv4 ("127.0.0.1") or IPv6 ("::1", also "[::1]") address; nothing for a name or
// anything else.
std::optional<SocketAddress> parseIpAddress(const std::string& text, int port);
bool isIpAddress(const std::string& text);

// "HOST:PORT" with the IPv6 form in brackets ("[::1]:9100"); the port from 0 to 65535.
std::optional<SocketAddress> parseHostPort(const std::string& text);

// The address alone ("127.0.0.1", "::1") and with its port ("127.0.0.1:3000", "[::1]:3000").
std::string ipText(const SocketAddress& a);
int portOf(const SocketAddress& a);
std::string hostPortText(const SocketAddress& a);

}  // namespace gridlark::server
