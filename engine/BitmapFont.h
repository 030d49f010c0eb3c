// Bitmap fonts in the AngelCode text format (.fnt): glyph rectangles on page textures. Fonts are
// loaded once per file and kept until clearCache().
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Texture2D;
enum class TextHAlignment;

struct BitmapGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // on the page, pixels, origin top left
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

// One glyph placed by layout(): pixels, origin at the top left of the text box, y down.
struct PlacedGlyph {
    const BitmapGlyph* glyph;
    float x, y;
};

class BitmapFont {
public:
    static const BitmapFont* load(const std::string& fntFile);  // null (and a log line) when refused
    static void clearCache();
    ~BitmapFont();

    // Parses the text of a .fnt file; false with a reason naming the line.
    bool parse(const std::string& text, std::string& error);
    int getLineHeight() const { return lineHeight_; }
    const std::vector<std::string>& getPageFiles() const { return pageFiles_; }
    Texture2D* getPage(int page) const;
    const BitmapGlyph* findGlyph(uint32_t codePoint) const;

    // Lays text out (wrapping at maxWidth pixels when > 0, aligned within the widest line or
    // maxWidth); returns the box size in pixels and the line count.
    Size layout(const std::string& text, float maxWidth, TextHAlignment align, std::vector<PlacedGlyph>* out,
                int* lines) const;

    // The same, remembered: labels drawn every frame reuse their layout instead of redoing it.
    struct Layout {
        std::string text;
        float maxWidth = 0;
        int align = 0;
        Size size;
        int lines = 0;
        std::vector<PlacedGlyph> glyphs;
    };
    const Layout& cachedLayout(const std::string& text, float maxWidth, TextHAlignment align) const;

private:
    bool parseLine(const std::string& tag, const std::unordered_map<std::string, std::string>& kv,
                   std::string& error);
    int kerning(uint32_t first, uint32_t second) const;

    int lineHeight_ = 0, base_ = 0, pageCount_ = 0;
    std::vector<std::string> pageFiles_;
    std::vector<Texture2D*> pages_;  // retained
    std::unordered_map<uint32_t, BitmapGlyph> glyphs_;
    std::unordered_map<uint64_t, int> kernings_;
    mutable std::unordered_map<size_t, Layout> layouts_;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& text);

}  // namespace engine
