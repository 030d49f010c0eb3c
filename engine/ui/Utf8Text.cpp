#include "engine/ui/Utf8Text.h"

#include "engine/ui/GraphemeBoundary.h"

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
    return s.substr(0, offsetOfCodePoint(s, graphemeBoundaryAtOrBefore(s, characters)));
}

std::string utf8DropLast(const std::string& s) {
    const int count = utf8Length(s);
    if (count == 0) return {};
    return s.substr(0, offsetOfCodePoint(s, graphemeBoundaryAtOrBefore(s, count - 1)));
}

}  // namespace engine::ui
