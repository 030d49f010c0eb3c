// Texture drawing. Each texture gets a cairo surface over its own pixels (no copy), tinted
// copies made once per tint, and one pattern per (frame rectangle, tint) whose sampling stays
// inside the frame, so stretched frames of an atlas never bleed into their neighbours.
#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "engine/Texture2D.h"
#include "engine/render/CairoState.h"

namespace engine {

namespace {

constexpr size_t kMaxPatternsPerTexture = 256;

struct TintedSurface {
    uint32_t key = 0;  // 0xRRGGBB + 1; 0 = unused
    cairo_surface_t* surface = nullptr;
    uint64_t lastUse = 0;
};

struct TextureSurfaces {
    cairo_surface_t* plain = nullptr;
    std::array<TintedSurface, 3> tints;
    std::unordered_map<uint64_t, cairo_pattern_t*> patterns;  // by frame rectangle and tint
    uint64_t uses = 0;
};

void dropPatterns(TextureSurfaces* s) {
    for (auto& [key, p] : s->patterns) cairo_pattern_destroy(p);
    s->patterns.clear();
}

TextureSurfaces* surfacesOf(Texture2D* texture) {
    if (texture->rendererData) return static_cast<TextureSurfaces*>(texture->rendererData);
    auto* s = new TextureSurfaces();
    s->plain = cairo_image_surface_create_for_data(const_cast<uint8_t*>(texture->getPixels()), CAIRO_FORMAT_ARGB32,
                                                   texture->getPixelsWide(), texture->getPixelsHigh(),
                                                   texture->getStride());
    texture->rendererData = s;
    return s;
}

cairo_surface_t* tintedCopy(cairo_surface_t* plain, uint32_t r, uint32_t g, uint32_t b) {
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

// The texture's pixels in the tint (key 0xFFFFFF + 1 is the untinted picture).
cairo_surface_t* tintedSurface(TextureSurfaces* s, uint32_t key) {
    if (key == 0xFFFFFF + 1) return s->plain;
    ++s->uses;
    TintedSurface* oldest = &s->tints[0];
    for (TintedSurface& t : s->tints) {
        if (t.key == key) {
            t.lastUse = s->uses;
            return t.surface;
        }
        if (t.lastUse < oldest->lastUse) oldest = &t;
    }
    if (oldest->surface) {
        dropPatterns(s);  // some may sample the surface being replaced
        cairo_surface_destroy(oldest->surface);
    }
    uint32_t rgb = key - 1;
    oldest->surface = tintedCopy(s->plain, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
    oldest->key = key;
    oldest->lastUse = s->uses;
    return oldest->surface;
}

cairo_pattern_t* patternFor(TextureSurfaces* s, const Rect& src, uint32_t tintKey) {
    auto x = uint64_t(src.origin.x), y = uint64_t(src.origin.y);
    auto w = uint64_t(src.size.width), h = uint64_t(src.size.height);
    uint64_t key = (x << 50) ^ (y << 38) ^ (w << 26) ^ (h << 14) ^ (uint64_t(tintKey) * 0x9E3779B97F4A7C15ull);
    if (auto it = s->patterns.find(key); it != s->patterns.end()) return it->second;
    if (s->patterns.size() >= kMaxPatternsPerTexture) dropPatterns(s);
    cairo_surface_t* base = tintedSurface(s, tintKey);
    bool whole = x == 0 && y == 0 && int(w) == cairo_image_surface_get_width(base) &&
                 int(h) == cairo_image_surface_get_height(base);
    cairo_pattern_t* p;
    if (whole) {
        p = cairo_pattern_create_for_surface(base);
    } else {
        cairo_surface_t* frame = cairo_surface_create_for_rectangle(base, double(x), double(y), double(w), double(h));
        p = cairo_pattern_create_for_surface(frame);
        cairo_surface_destroy(frame);  // the pattern holds it
    }
    cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
    s->patterns.emplace(key, p);
    return p;
}

uint32_t toByte(float v) { return uint32_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// Whether the frame is turned (not only scaled) on screen and at most doubled in size: then
// the picture's own edge bounds the paint (faster than filling a turned rectangle), and the
// softened edge stays within a screen pixel.
bool turnedAndNotEnlarged(const cairo_matrix_t& ctm, double userPerPixelX, double userPerPixelY) {
    if (std::fabs(ctm.xy) < 1e-6 && std::fabs(ctm.yx) < 1e-6) return false;
    double sx = std::hypot(ctm.xx, ctm.yx) * userPerPixelX;  // screen pixels per frame pixel
    double sy = std::hypot(ctm.xy, ctm.yy) * userPerPixelY;
    return sx <= 2 && sy <= 2;
}

}  // namespace

void freeTextureSurfaces(void* data) {
    auto* s = static_cast<TextureSurfaces*>(data);
    dropPatterns(s);
    for (TintedSurface& t : s->tints)
        if (t.surface) cairo_surface_destroy(t.surface);
    cairo_surface_destroy(s->plain);
    delete s;
}

void CairoRenderer::drawImage(Texture2D* texture, const Rect& srcIn, const Rect& dest, const AffineTransform& xf,
                              const Color4F& tint, bool flipX, bool flipY) {
    if (!texture || dest.size.width == 0 || dest.size.height == 0) return;
    // The frame, in whole pixels inside the texture.
    float x0 = std::clamp(std::floor(srcIn.origin.x), 0.f, float(texture->getPixelsWide()));
    float y0 = std::clamp(std::floor(srcIn.origin.y), 0.f, float(texture->getPixelsHigh()));
    float x1 = std::clamp(std::ceil(srcIn.getMaxX()), x0, float(texture->getPixelsWide()));
    float y1 = std::clamp(std::ceil(srcIn.getMaxY()), y0, float(texture->getPixelsHigh()));
    Rect src(x0, y0, x1 - x0, y1 - y0);
    if (src.size.width <= 0 || src.size.height <= 0) return;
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
    uint32_t tintKey = mask ? 0xFFFFFF + 1 : ((toByte(tint.r) << 16) | (toByte(tint.g) << 8) | toByte(tint.b)) + 1;
    cairo_pattern_t* pattern = patternFor(surfacesOf(texture), src, tintKey);
    // Pattern space is the frame's pixels (y down); user space is the node's points (y up).
    double kx = src.size.width / dest.size.width, ky = src.size.height / dest.size.height;
    double xx = flipX ? -kx : kx;
    double px0 = flipX ? src.size.width + dest.origin.x * kx : -dest.origin.x * kx;
    double yy = flipY ? ky : -ky;
    double py0 = flipY ? -dest.origin.y * ky : (dest.origin.y + dest.size.height) * ky;
    cairo_matrix_t m, ctm;
    cairo_matrix_init(&m, xx, 0, 0, yy, px0, py0);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
    float alpha = mask ? 1.f : tint.a;
    cairo_get_matrix(cr, &ctm);
    if (turnedAndNotEnlarged(ctm, 1 / kx, 1 / ky)) {
        cairo_new_path(cr);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
        if (alpha >= 1) cairo_paint(cr);
        else cairo_paint_with_alpha(cr, alpha);
        return;
    }
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);  // edges stay sharp and opaque when stretched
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
