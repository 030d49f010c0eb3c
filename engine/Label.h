// Text: TrueType (through the font file name, resolved to an installed face), system fonts by
// family name, and bitmap fonts (.fnt). Real metrics: the content size is the laid-out text.
#pragma once

#include <string>

#include "engine/Node.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
    TTFConfig() = default;
    TTFConfig(const std::string& path, float size) : fontFilePath(path), fontSize(size) {}
};

class Label : public Node {
public:
    enum class Kind { TTF, SYSTEM, BMFONT };

    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment h = TextHAlignment::LEFT, TextVAlignment v = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment h = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment h = TextHAlignment::LEFT, TextVAlignment v = TextVAlignment::TOP);
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment h = TextHAlignment::LEFT, int maxLineWidth = 0);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(const Color4B& c);
    const Color4B& getTextColor() const { return textColor_; }
    void setSystemFontSize(float s);
    float getSystemFontSize() const { return fontSize_; }
    void setTTFConfig(const TTFConfig& c);
    const std::string& getFontName() const { return font_; }
    void setSystemFontName(const std::string& f);
    void setDimensions(float width, float height);  // 0 = as wide / tall as the text
    Size getDimensions() const { return dimensions_; }
    void setWidth(float w) { setDimensions(w, dimensions_.height); }
    void setMaxLineWidth(float w);
    void setAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlign_, v); }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    void enableOutline(const Color4B& c, int size);
    void enableShadow(const Color4B& c = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2), int blur = 0);
    void disableEffects();
    Kind getKind() const { return kind_; }
    int getLineCount();
    float getLineHeight();
    // Characters of a TrueType or system-font text that no installed font can draw (each would
    // show as a box); bitmap fonts report 0.
    int getMissingGlyphCount() const { return layout_.missingGlyphs; }

    // Every setter lays the text out at once, so getContentSize() is always the text's real size.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    std::string describe() const override { return "Label"; }

    // Text layout metrics hook, implemented by the text renderer (Pango or the bitmap font).
    struct Layout {
        Size size;
        int lines = 0;
        float lineHeight = 0;
        int missingGlyphs = 0;
    };

protected:
    void relayout();  // measures the text (Pango or the bitmap font) and sets the content size
    Kind kind_ = Kind::SYSTEM;
    std::string text_;
    std::string font_ = "Arial";
    float fontSize_ = 12;
    Color4B textColor_ = Color4B::WHITE;
    Size dimensions_;
    float maxLineWidth_ = 0;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B outlineColor_;
    int outlineSize_ = 0;
    bool shadow_ = false;
    Color4B shadowColor_;
    Size shadowOffset_;
    Layout layout_;
};

}  // namespace engine
