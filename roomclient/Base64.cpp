/*
 * Converts between raw bytes and Base64 text, six bits per character with the highest bits first;
 * both directions share one alphabet, where a character's position is its value.
 */
#include "roomclient/Base64.h"

#include <string_view>

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int alphabetIndex(char c) {
    size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string base64_encode(unsigned char const* bytes, unsigned int length) {
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    unsigned int i = 0;
    for (; i + 3 <= length; i += 3) {
        unsigned int v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    unsigned int rest = length - i;
    if (rest == 0) return out;
    // A single left-over byte 0x4D gives v = 0x4D0000, whose top two sextets, 19 and 16, become
    // "TQ" before "==".
    unsigned int v = bytes[i] << 16;
    if (rest == 2) v |= bytes[i + 1] << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
    return out;
}

std::string base64_decode(const std::string& text) {
    std::string out;
    unsigned int group = 0;
    int count = 0;
    for (char c : text) {
        int index = alphabetIndex(c);
        if (c == '=' || index < 0) break;
        group = (group << 6) | static_cast<unsigned int>(index);
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // A final group of k characters (2 or 3) carries k - 1 bytes.
    if (count >= 2) {
        // Moves the partial group to the top of the 24 bits: "TQ" collects 19 << 6 | 16 = 0x4D0,
        // and the shift by 12 makes 0x4D0000, so byte 0x4D comes out.
        group <<= 6 * (4 - count);
        out += static_cast<char>((group >> 16) & 0xFF);
        if (count == 3) out += static_cast<char>((group >> 8) & 0xFF);
    }
    // A lone left-over character holds only 6 bits, less than a byte, and is dropped.
    return out;
}
