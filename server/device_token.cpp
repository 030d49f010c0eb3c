#include "server/device_token.h"

#include "protocol/Sha1.h"

namespace gridlark::server {

std::string deviceTokenHash(std::string_view token) {
    if (token.empty()) return "";
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : protocol::sha1(token)) {
        hex.push_back(kHex[b >> 4]);
        hex.push_back(kHex[b & 15]);
    }
    return hex;
}

bool sameDeviceTokenHash(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace gridlark::server
