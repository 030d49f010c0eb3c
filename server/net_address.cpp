#include "server/net_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <charconv>
#include <cstring>

namespace gridlark::server {

std::optional<SocketAddress> parseIpAddress(const std::string& text, int port) {
    if (port < 0 || port > 65535) return std::nullopt;
    std::string host = text;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    SocketAddress a;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&a.storage);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        a.length = sizeof(sockaddr_in);
        return a;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&a.storage);
    if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        a.length = sizeof(sockaddr_in6);
        return a;
    }
    return std::nullopt;
}

bool isIpAddress(const std::string& text) { return parseIpAddress(text, 0).has_value(); }

std::optional<SocketAddress> parseHostPort(const std::string& text) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return std::nullopt;
    std::string host = text.substr(0, colon);
    // A bare IPv6 address holds colons of its own: it must come in brackets.
    if (host.find(':') != std::string::npos && !(host.front() == '[' && host.back() == ']')) return std::nullopt;
    int port = -1;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, port);
    if (ec != std::errc() || end != last) return std::nullopt;
    return parseIpAddress(host, port);
}

std::string ipText(const SocketAddress& a) {
    char ip[INET6_ADDRSTRLEN] = "?";
    if (a.family() == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&a.storage)->sin_addr, ip, sizeof ip);
    else if (a.family() == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&a.storage)->sin6_addr, ip, sizeof ip);
    return ip;
}

int portOf(const SocketAddress& a) {
    if (a.family() == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&a.storage)->sin_port);
    if (a.family() == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&a.storage)->sin6_port);
    return 0;
}

std::string hostPortText(const SocketAddress& a) {
    std::string ip = ipText(a);
    if (a.family() == AF_INET6) ip = "[" + ip + "]";
    return ip + ":" + std::to_string(portOf(a));
}

}  // namespace gridlark::server
