// Text drawing with a layout cache: a label's layout is built once and reused every frame
// until its text or style changes; layouts not drawn for a while are dropped.
#include <functional>
#include <string_view>

#include "engine/Label.h"
#include "engine/render/CairoState.h"
#include "engine/render/PangoText.h"

namespace engine {

namespace {

constexpr size_t kMaxCachedTexts = 1024;

// The family is hashed by pointer, not by its characters, so equal names share a key only when
// they come from the same interned string. The flags are packed into separate bits before mixing:
// bold in bit 0, italic in bit 1, hAlign from bit 2, vAlign from bit 4.
size_t hashOf(const std::string& text, const TextStyle& s) {
    size_t h = std::hash<std::string_view>()(text);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>()(s.family));
    mix(size_t(s.bold) | size_t(s.italic) << 1 | size_t(s.hAlign) << 2 | size_t(s.vAlign) << 4);
    mix(std::hash<float>()(s.size));
    mix(std::hash<float>()(s.width));
    mix(std::hash<float>()(s.height));
    return h;
}

}  // namespace

// Does nothing up to 1024 entries. Past that it drops each layout not drawn in the current frame,
// so a frame that draws more than 1024 texts keeps them all and the map may stay above the limit.
void CairoRenderer::State::evictTexts() {
    if (texts.size() <= kMaxCachedTexts) return;
    for (auto it = texts.begin(); it != texts.end();) {
        if (it->second.lastFrame < frame) {
            g_object_unref(it->second.layout);
            it = texts.erase(it);
        } else {
            ++it;
        }
    }
}

// The map is keyed by the hash alone, so two different texts can land on one entry. The stored
// text and style are therefore compared too, and a mismatch rebuilds the layout in place after
// releasing the old one. The reference stays valid until that entry is erased.
static CachedText& cachedLayout(CairoRenderer::State& s, const std::string& text, const TextStyle& style) {
    CachedText& entry = s.texts[hashOf(text, style)];
    if (!entry.layout || entry.text != text || !(entry.style == style)) {
        if (entry.layout) g_object_unref(entry.layout);
        entry.text = text;
        entry.style = style;
        entry.layout = createTextLayout(text, style);
        layoutExtent(entry.layout, entry.width, entry.height);
    }
    entry.lastFrame = s.frame;
    return entry;
}

void CairoRenderer::drawText(const std::string& text, const TextStyle& style, const Size& box,
                             const AffineTransform& xf, const Color4F& color, const TextEffects* effects) {
    // Inside a stencil even a fully transparent text is drawn, since its shape still matters to
    // the mask.
    if (text.empty() || (color.a <= 0 && s_->stencilDepth == 0)) return;
    CachedText& t = cachedLayout(*s_, text, style);
    cairo_t* cr = s_->cr;
    s_->setTransform(xf);
    // Text space: origin at the top left of the box, y down.
    double top = 0;
    if (style.height > 0 && style.vAlign != TextVAlignment::TOP) {
        // For a box 100 high and a text 40 high the slack is 60: centred text starts 30 down,
        // bottom text 60 down. Text taller than its box gives a negative slack and starts above
        // the top edge.
        double slack = box.height - t.height;
        top = style.vAlign == TextVAlignment::CENTER ? slack / 2 : slack;
    }
    // Node space has y pointing up and Pango lays lines downwards, so the origin moves to the
    // box's top edge before y is flipped.
    cairo_translate(cr, 0, box.height);
    cairo_scale(cr, 1, -1);
    cairo_translate(cr, 0, top);
    if (effects && effects->shadowEnabled && s_->stencilDepth == 0) {
        cairo_save(cr);
        // The offset is given with y up, so its y is negated in this flipped space.
        cairo_translate(cr, effects->shadowOffset.x, -effects->shadowOffset.y);
        Color4F sc = effects->shadow;
        cairo_set_source_rgba(cr, sc.r, sc.g, sc.b, sc.a * color.a);
        cairo_move_to(cr, 0, 0);
        pango_cairo_show_layout(cr, t.layout);
        cairo_restore(cr);
    }
    if (effects && effects->outlineWidth > 0) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        pango_cairo_layout_path(cr, t.layout);
        Color4F oc = effects->outline;
        s_->setColor(Color4F(oc.r, oc.g, oc.b, oc.a * color.a));
        // A stroke is centred on the glyph edge, so twice the width leaves outlineWidth outside
        // it. The text painted afterwards goes over the inner half.
        cairo_set_line_width(cr, effects->outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    s_->setColor(color);
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, t.layout);
}

}  // namespace engine
