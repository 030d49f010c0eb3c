/*
 * Picks the label factory by the ending of the font name and falls back to Arial when that factory
 * returns null.
 */
#include "engine/ui/TextRenderer.h"

#include <algorithm>
#include <cctype>

namespace engine::ui {

namespace {
bool endsWith(const std::string& s, const char* suffix) {
    std::string suf(suffix);
    if (s.size() < suf.size()) return false;
    // Compares from the back, ignoring case, so "Title.TTF" matches ".ttf". The length check above
    // keeps this from reading past the start of s.
    return std::equal(suf.rbegin(), suf.rend(), s.rbegin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}
}  // namespace

Label* createTextRenderer(const std::string& text, const std::string& fontName, float fontSize) {
    float size = std::max(fontSize, 1.0f);  // a zero size (used with empty titles) still lays out
    Label* label = nullptr;
    if (endsWith(fontName, ".fnt")) {
        // A bitmap font takes no size here, so fontSize has no effect on it.
        label = Label::createWithBMFont(fontName, text);
    } else if (endsWith(fontName, ".ttf") || endsWith(fontName, ".otf")) {
        label = Label::createWithTTF(text, fontName, size);
    } else {
        label = Label::createWithSystemFont(text, fontName.empty() ? "Arial" : fontName, size);
    }
    if (!label) label = Label::createWithSystemFont(text, "Arial", size);
    // Centred because the widgets place their label at half their own size.
    if (label) label->setAnchorPoint(Vec2(0.5f, 0.5f));
    return label;
}

}  // namespace engine::ui
