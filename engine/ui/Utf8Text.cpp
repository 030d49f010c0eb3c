#include "engine/ui/Utf8Text.h"

#include <pango/pango.h>

#include <vector>

namespace engine::ui {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offset of the code point with the index, or the size when there are fewer.
size_t offsetOfCodePoint(const std::string& s, int index) {
    int seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (isContinuation(static_cast<unsigned char>(s[i]))) continue;
        if (seen == index) return i;
        ++seen;
    }
    return s.size();
}

// The last code point index at or before `index` where a person's character begins (Pango's
// cursor positions follow the Unicode grapheme cluster rules). Text that is not valid UTF-8 has
// no clusters to keep: every code point index is a boundary.
int clusterBoundaryAtOrBefore(const std::string& s, int index) {
    if (!g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) return index;
    const int count = utf8Length(s);
    std::vector<PangoLogAttr> attrs(static_cast<size_t>(count) + 1);
    pango_get_log_attrs(s.data(), static_cast<int>(s.size()), -1, pango_language_get_default(), attrs.data(),
                        count + 1);
    while (index > 0 && !attrs[static_cast<size_t>(index)].is_cursor_position) --index;
    return index;
}

}  // namespace

int utf8Length(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if (!isContinuation(c)) ++n;
    return n;
}

std::string utf8Prefix(const std::string& s, int characters) {
    if (characters <= 0) return {};
    if (characters >= utf8Length(s)) return s;
    return s.substr(0, offsetOfCodePoint(s, clusterBoundaryAtOrBefore(s, characters)));
}

std::string utf8DropLast(const std::string& s) {
    const int count = utf8Length(s);
    if (count == 0) return {};
    return s.substr(0, offsetOfCodePoint(s, clusterBoundaryAtOrBefore(s, count - 1)));
}

}  // namespace engine::ui
