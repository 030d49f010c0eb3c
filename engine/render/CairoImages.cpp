// Texture drawing. Each texture gets a cairo surface over its own pixels (no copy) and a few
// tinted copies, made once per tint and kept with the texture.
#include <algorithm>
#include <array>

#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/render/CairoState.h"

namespace engine {

namespace {

struct TintedSurface {
    uint32_t key = 0;  // 0xRRGGBB + 1, 0 = unused
    cairo_pattern_t* pattern = nullptr;
    uint64_t lastUse = 0;
};

struct TextureSurfaces {
    cairo_surface_t* plain = nullptr;
    cairo_pattern_t* pattern = nullptr;
    std::array<TintedSurface, 3> tints;
    uint64_t uses = 0;
};

cairo_pattern_t* makePattern(cairo_surface_t* surface) {
    cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
    return p;
}

TextureSurfaces* surfacesOf(Texture2D* texture) {
    if (texture->rendererData) return static_cast<TextureSurfaces*>(texture->rendererData);
    auto* s = new TextureSurfaces();
    s->plain = cairo_image_surface_create_for_data(const_cast<uint8_t*>(texture->getPixels()), CAIRO_FORMAT_ARGB32,
                                                   texture->getPixelsWide(), texture->getPixelsHigh(),
                                                   texture->getStride());
    s->pattern = makePattern(s->plain);
    texture->rendererData = s;
    return s;
}

cairo_surface_t* tintedCopy(cairo_surface_t* plain, uint8_t r, uint8_t g, uint8_t b) {
    int w = cairo_image_surface_get_width(plain), h = cairo_image_surface_get_height(plain);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    const uint8_t* src = cairo_image_surface_get_data(plain);
    uint8_t* dst = cairo_image_surface_get_data(out);
    int ss = cairo_image_surface_get_stride(plain), ds = cairo_image_surface_get_stride(out);
    for (int y = 0; y < h; ++y) {
        auto* in = reinterpret_cast<const uint32_t*>(src + size_t(y) * size_t(ss));
        auto* o = reinterpret_cast<uint32_t*>(dst + size_t(y) * size_t(ds));
        for (int x = 0; x < w; ++x) {
            uint32_t p = in[x];
            uint32_t pr = ((p >> 16) & 0xFF) * r / 255, pg = ((p >> 8) & 0xFF) * g / 255, pb = (p & 0xFF) * b / 255;
            o[x] = (p & 0xFF000000u) | (pr << 16) | (pg << 8) | pb;
        }
    }
    cairo_surface_mark_dirty(out);
    return out;
}

cairo_pattern_t* tintedPattern(TextureSurfaces* s, uint8_t r, uint8_t g, uint8_t b) {
    uint32_t key = ((uint32_t(r) << 16) | (uint32_t(g) << 8) | b) + 1;
    ++s->uses;
    TintedSurface* oldest = &s->tints[0];
    for (TintedSurface& t : s->tints) {
        if (t.key == key) {
            t.lastUse = s->uses;
            return t.pattern;
        }
        if (t.lastUse < oldest->lastUse) oldest = &t;
    }
    if (oldest->pattern) cairo_pattern_destroy(oldest->pattern);
    cairo_surface_t* copy = tintedCopy(s->plain, r, g, b);
    oldest->pattern = makePattern(copy);
    cairo_surface_destroy(copy);  // the pattern holds it
    oldest->key = key;
    oldest->lastUse = s->uses;
    return oldest->pattern;
}

uint8_t toByte(float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

}  // namespace

void freeTextureSurfaces(void* data) {
    auto* s = static_cast<TextureSurfaces*>(data);
    for (TintedSurface& t : s->tints)
        if (t.pattern) cairo_pattern_destroy(t.pattern);
    cairo_pattern_destroy(s->pattern);
    cairo_surface_destroy(s->plain);
    delete s;
}

void CairoRenderer::drawImage(Texture2D* texture, const Rect& src, const Rect& dest, const AffineTransform& xf,
                              const Color4F& tint, bool flipX, bool flipY) {
    if (!texture || src.size.width <= 0 || src.size.height <= 0 || dest.size.width == 0 || dest.size.height == 0)
        return;
    bool mask = s_->stencilDepth > 0;
    if (!mask && tint.a <= 0) return;
    cairo_t* cr = s_->cr;
    s_->setTransform(xf);
    cairo_new_path(cr);
    cairo_rectangle(cr, dest.origin.x, dest.origin.y, dest.size.width, dest.size.height);
    if (s_->opaqueMask()) {  // the sprite's rectangle masks, whatever its pixels
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
        return;
    }
    TextureSurfaces* surfaces = surfacesOf(texture);
    uint8_t r = toByte(tint.r), g = toByte(tint.g), b = toByte(tint.b);
    cairo_pattern_t* pattern = (mask || (r == 255 && g == 255 && b == 255)) ? surfaces->pattern
                                                                             : tintedPattern(surfaces, r, g, b);
    // Pattern space is the texture's pixels (y down); user space is the node's points (y up).
    double kx = src.size.width / dest.size.width, ky = src.size.height / dest.size.height;
    cairo_matrix_t m;
    double xx = flipX ? -kx : kx;
    double x0 = flipX ? src.origin.x + src.size.width + dest.origin.x * kx : src.origin.x - dest.origin.x * kx;
    double yy = flipY ? ky : -ky;
    double y0 = flipY ? src.origin.y - dest.origin.y * ky : src.origin.y + (dest.origin.y + dest.size.height) * ky;
    cairo_matrix_init(&m, xx, 0, 0, yy, x0, y0);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
    float alpha = mask ? 1.f : tint.a;
    bool whole = src.origin.x == 0 && src.origin.y == 0 && int(src.size.width) == texture->getPixelsWide() &&
                 int(src.size.height) == texture->getPixelsHigh();
    if (whole) {
        // The picture bounds the paint itself: no path to rasterise, and soft edges when rotated.
        cairo_new_path(cr);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
        if (alpha >= 1) cairo_paint(cr);
        else cairo_paint_with_alpha(cr, alpha);
        return;
    }
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);  // a frame of an atlas: clipped to its rectangle
    if (alpha >= 1) {
        cairo_fill(cr);
    } else {
        cairo_save(cr);
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }
}

}  // namespace engine
