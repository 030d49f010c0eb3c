/*
 * Decides whether a byte string is well-formed UTF-8 by decoding it one character at a time and
 * stopping at the first bad sequence; empty text passes.
 */
#include "server/utf8.h"

#include <cstdint>

namespace gridlark::server {

bool validUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        uint8_t b = static_cast<uint8_t>(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t extra;
        uint32_t cp;
        if (b >= 0xC2 && b <= 0xDF) { extra = 1; cp = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) { extra = 2; cp = b & 0x0F; }
        else if (b >= 0xF0 && b <= 0xF4) { extra = 3; cp = b & 0x07; }
        else return false;  // a continuation byte, an overlong lead (C0, C1) or past F4
        // A three-byte lead at index 3 of a 5-byte text needs index 5, so 3 + 2 >= 5 rejects it
        // before the loop reads past the end.
        if (i + extra >= text.size()) return false;  // cut short
        for (size_t k = 1; k <= extra; ++k) {
            uint8_t c = static_cast<uint8_t>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // E0 9F BF decodes to 0x7FF, which fits in two bytes.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000)) return false;  // overlong
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace gridlark::server
