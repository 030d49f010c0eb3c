/*
 * Percent-encodes text byte by byte, so a multi-byte UTF-8 character becomes several escapes.
 */
#include "roomclient/UrlEncode.h"

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '~' ||
           c == '-' || c == '_' || c == '.';
}

char hexDigit(unsigned int nibble) {
    return static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + (nibble - 10));
}

}  // namespace

std::string char2hex(char c) {
    // char may be signed; without the cast a byte such as 0xE9 would shift as a negative number
    // and give a wrong digit index.
    auto byte = static_cast<unsigned char>(c);
    return {hexDigit(byte >> 4), hexDigit(byte & 0x0F)};
}

std::string urlencode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (isUnreserved(static_cast<unsigned char>(c))) {
            out += c;
        } else {
            out += '%';
            out += char2hex(c);
        }
    }
    return out;
}
