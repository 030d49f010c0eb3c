#include "engine/Label.h"

#include <unordered_map>
#include <vector>

#include "engine/BitmapFont.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {

// A factor of zero or less becomes 1, since callers divide by the result.
float contentScale() {
    float s = Director::getInstance()->getContentScaleFactor();
    return s > 0 ? s : 1;
}

// Resolves each font name once and keeps the face for the life of the process. The returned
// reference stays valid as more names are added, because unordered_map does not move its elements
// when it grows.
const FontFace& faceFor(const std::string& fontName) {
    static std::unordered_map<std::string, FontFace> faces;
    auto it = faces.find(fontName);
    if (it == faces.end()) it = faces.emplace(fontName, resolveFontFace(fontName)).first;
    return it->second;
}

// Multiplies two 0-255 channels and scales to 0-1 in one step, 65025 being 255 * 255. A text red
// of 255 on a node red of 128 gives 32640 / 65025, about 0.5.
Color4F mix(const Color4B& text, const Color3B& node, uint8_t opacity) {
    return Color4F(text.r * node.r / 65025.f, text.g * node.g / 65025.f, text.b * node.b / 65025.f,
                   text.a * opacity / 65025.f);
}

}  // namespace

Label* Label::create() {
    auto* label = createWithInit<Label>();
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->relayout();
    return label;
}

// The factories set every field first and lay the text out once.
Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    Label* label = createWithInit<Label>();
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->kind_ = Kind::TTF;
    label->font_ = fontFile;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlign_ = h;
    label->vAlign_ = v;
    label->text_ = text;
    label->relayout();
    return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment h, int maxLineWidth) {
    Label* label = createWithTTF(text, config.fontFilePath, config.fontSize, Size::ZERO, h, TextVAlignment::TOP);
    // Takes effect as the wrap width because the label was created with zero dimensions; a
    // positive dimensions width would win over it.
    label->setMaxLineWidth(float(maxLineWidth));
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    Label* label = createWithTTF(text, font, fontSize, dimensions, h, v);
    // No second layout is needed: relayout() and draw() treat TTF and SYSTEM alike and branch only
    // on BMFONT.
    label->kind_ = Kind::SYSTEM;
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment h,
                               int maxLineWidth) {
    // Tested before a label is created, so callers must be ready for a null result when the font
    // cannot be loaded.
    if (!BitmapFont::load(fntFile)) return nullptr;  // logged by the loader
    Label* label = createWithInit<Label>();
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->kind_ = Kind::BMFONT;
    label->font_ = fntFile;
    label->hAlign_ = h;
    label->maxLineWidth_ = float(maxLineWidth);
    label->text_ = text;
    label->relayout();
    return label;
}

void Label::setString(const std::string& text) {
    // Equal text is skipped only if a layout with lines exists. While the line count is still 0,
    // setting the same string measures again.
    if (text == text_ && layout_.lines > 0) return;
    text_ = text;
    relayout();
}

// Colour does not affect metrics, so nothing is laid out. Bitmap fonts are tinted by the node
// colour alone and do not use this value.
void Label::setTextColor(const Color4B& c) { textColor_ = c; }

void Label::setSystemFontSize(float s) {
    fontSize_ = s;
    relayout();
}

// Also turns a bitmap-font label into a TrueType one. All three fields are set before the single
// relayout, so the text is not measured with a mix of old and new settings.
void Label::setTTFConfig(const TTFConfig& c) {
    kind_ = Kind::TTF;
    font_ = c.fontFilePath;
    fontSize_ = c.fontSize;
    relayout();
}

void Label::setSystemFontName(const std::string& f) {
    kind_ = Kind::SYSTEM;
    font_ = f;
    relayout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(width, height);
    relayout();
}

void Label::setMaxLineWidth(float w) {
    maxLineWidth_ = w;
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    relayout();
}

// The content size does not grow with the outline. A size of 0 or less means no outline.
void Label::enableOutline(const Color4B& c, int size) {
    outlineColor_ = c;
    outlineSize_ = size;
}

void Label::enableShadow(const Color4B& c, const Size& offset, int) {
    shadow_ = true;
    shadowColor_ = c;
    shadowOffset_ = offset;
}

// Clears just the two values draw() tests; the stored colours and shadow offset stay but have no
// effect.
void Label::disableEffects() {
    outlineSize_ = 0;
    shadow_ = false;
}

int Label::getLineCount() { return layout_.lines; }
float Label::getLineHeight() { return layout_.lineHeight; }

void Label::relayout() {
    float wrap = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    // Reset up front because the bitmap-font branch, including its early return, does not write
    // it.
    layout_.missingGlyphs = 0;
    if (kind_ == Kind::BMFONT) {
        const BitmapFont* font = BitmapFont::load(font_);
        // Without a font the previous size and line metrics stay as they were.
        if (!font) return;
        float scale = contentScale();
        // The wrap width goes in as font pixels and the result comes back divided by the scale: at
        // scale 2, a wrap of 200 is laid out as 400, and a 300-pixel-wide result measures 150.
        const BitmapFont::Layout& placed = font->cachedLayout(text_, wrap * scale, hAlign_);
        Size px = placed.size;
        // Each axis is decided separately: a positive dimension fixes it, otherwise the measured
        // text does.
        layout_.size = Size(dimensions_.width > 0 ? dimensions_.width : px.width / scale,
                            dimensions_.height > 0 ? dimensions_.height : px.height / scale);
        layout_.lines = placed.lines;
        layout_.lineHeight = float(font->getLineHeight()) / scale;
    } else {
        const FontFace& face = faceFor(font_);
        TextStyle style;
        style.family = face.family;
        style.bold = face.bold;
        style.size = fontSize_;
        style.width = wrap;
        style.height = dimensions_.height;
        style.hAlign = hAlign_;
        style.vAlign = vAlign_;
        TextMetrics m = measureText(text_, style);
        layout_.size = m.size;
        layout_.lines = m.lines;
        layout_.lineHeight = m.lineHeight;
        layout_.missingGlyphs = m.missingGlyphs;
    }
    setContentSize(layout_.size);
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (text_.empty()) return;
    if (kind_ == Kind::BMFONT) {
        const BitmapFont* font = BitmapFont::load(font_);
        if (!font) return;
        float scale = contentScale();
        float wrap = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
        const BitmapFont::Layout& placed = font->cachedLayout(text_, wrap * scale, hAlign_);
        const Size& px = placed.size;
        const std::vector<PlacedGlyph>& glyphs = placed.glyphs;
        float top = size_.height;
        // top is the upper edge of the text block, with y growing upwards. In a label 100 high,
        // text 30 high leaves a slack of 70, so CENTER starts at 65 and BOTTOM at 30.
        if (dimensions_.height > 0 && vAlign_ != TextVAlignment::TOP) {
            float slack = size_.height - px.height / scale;
            top -= vAlign_ == TextVAlignment::CENTER ? slack / 2 : slack;
        }
        const Color3B& c = getDisplayedColor();
        Color4F tint(c.r / 255.f, c.g / 255.f, c.b / 255.f, getDisplayedOpacity() / 255.f);
        for (const PlacedGlyph& p : glyphs) {
            const BitmapGlyph& g = *p.glyph;
            // Glyphs without a bitmap area, such as a space may be, have nothing to draw; their
            // advance is already in the placed positions.
            if (g.width == 0 || g.height == 0) continue;
            // Glyph positions count down from the top of the block, while dest starts at its lower
            // edge. With top 40, scale 2, p.y 10 and a glyph height of 20, the edge is 40 - 30 / 2
            // = 25 and the glyph covers 25 to 35.
            Rect dest(p.x / scale, top - (p.y + float(g.height)) / scale, float(g.width) / scale,
                      float(g.height) / scale);
            renderer.drawImage(font->getPage(g.page), Rect(float(g.x), float(g.y), float(g.width), float(g.height)),
                               dest, nodeToWorld, tint);
        }
        return;
    }
    const FontFace& face = faceFor(font_);
    TextStyle style;
    style.family = face.family;
    style.bold = face.bold;
    style.size = fontSize_;
    // Must be the same wrap rule as in relayout(), or lines would break differently from the
    // measured ones.
    style.width = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    style.height = dimensions_.height;
    style.hAlign = hAlign_;
    style.vAlign = vAlign_;
    TextEffects effects;
    bool decorated = outlineSize_ > 0 || shadow_;
    if (decorated) {
        effects.outline = Color4F(outlineColor_);
        effects.outlineWidth = float(outlineSize_);
        effects.shadowEnabled = shadow_;
        effects.shadow = Color4F(shadowColor_);
        effects.shadowOffset = Vec2(shadowOffset_.width, shadowOffset_.height);
    }
    // Effects are passed only when an outline or shadow is on. With a shadow alone, the outline
    // width passed is not positive.
    renderer.drawText(text_, style, size_, nodeToWorld, mix(textColor_, getDisplayedColor(), getDisplayedOpacity()),
                      decorated ? &effects : nullptr);
}

}  // namespace engine
