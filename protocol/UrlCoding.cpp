#include "protocol/UrlCoding.h"

namespace gridlark::protocol {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '~' ||
           c == '-' || c == '_' || c == '.';
}

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

std::string hexByte(unsigned char byte) { return {kHex[byte >> 4], kHex[byte & 15]}; }

std::string urlEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

}  // namespace gridlark::protocol
