#include "engine/render/CairoState.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/render/PangoText.h"

namespace engine {

// ---------------------------------------------------------------- state

CairoRenderer::State::~State() {
    if (!textLibrariesReleased())
        for (auto& [hash, t] : texts) g_object_unref(t.layout);
    for (auto& c : clips)
        if (c.mask) cairo_pattern_destroy(c.mask);
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
}

void CairoRenderer::State::resize(int w, int h) {
    if (w == width && h == height && surface) return;
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
    width = w;
    height = h;
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
}

void CairoRenderer::State::setTransform(const AffineTransform& t) {
    cairo_matrix_t node, out;
    cairo_matrix_init(&node, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_matrix_multiply(&out, &node, &view);
    cairo_set_matrix(cr, &out);
}

bool CairoRenderer::State::opaqueMask() const {
    if (stencilDepth == 0) return false;
    for (auto it = clips.rbegin(); it != clips.rend(); ++it)
        if (it->kind == ClipEntry::STENCIL && it->drawingMask) return it->threshold >= 1;
    return false;
}

void CairoRenderer::State::setColor(const Color4F& c) {
    if (opaqueMask()) cairo_set_source_rgba(cr, 1, 1, 1, 1);
    else cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// ---------------------------------------------------------------- frames

CairoRenderer::CairoRenderer() : s_(std::make_unique<State>()) {
    Texture2D::freeRendererData = freeTextureSurfaces;
    s_->resize(1, 1);
}

CairoRenderer::~CairoRenderer() = default;

void CairoRenderer::renderScene(Node* scene, const GLView& view, const Color4B& background) {
    Size frame = view.getFrameSize();
    s_->resize(std::max(1, int(std::lround(frame.width))), std::max(1, int(std::lround(frame.height))));
    cairo_t* cr = s_->cr;
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    Color4F bg(background);
    cairo_set_source_rgba(cr, bg.r, bg.g, bg.b, bg.a);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

    Size design = view.getDesignResolutionSize();
    double sx = view.getScaleX(), sy = view.getScaleY();
    double offX = (frame.width - design.width * sx) / 2, offY = (frame.height - design.height * sy) / 2;
    cairo_matrix_init(&s_->view, sx, 0, 0, -sy, offX, frame.height - offY);

    if (scene) scene->visit(*this, AffineTransform::IDENTITY);
    if (!s_->clips.empty()) {
        log("CairoRenderer: %zu clip(s) left open by the scene; closed", s_->clips.size());
        while (!s_->clips.empty()) {
            if (s_->clips.back().kind == ClipEntry::STENCIL && s_->clips.back().drawingMask) endStencil();
            popClip();
        }
    }
    cairo_surface_flush(s_->surface);
    s_->evictTexts();
    ++s_->frame;
}

void CairoRenderer::renderRunningScene() {
    Director* d = Director::getInstance();
    renderScene(d->getRunningScene(), *d->getOpenGLView());
}

// ---------------------------------------------------------------- the image

const uint32_t* CairoRenderer::pixels() const {
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s_->surface));
}
int CairoRenderer::width() const { return s_->width; }
int CairoRenderer::height() const { return s_->height; }
int CairoRenderer::stride() const { return cairo_image_surface_get_stride(s_->surface); }

static Color4B unpremultiply(uint32_t word) {
    uint32_t a = word >> 24;
    if (a == 0) return Color4B(0, 0, 0, 0);
    auto channel = [a](uint32_t v) { return uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
    return Color4B(channel((word >> 16) & 0xFF), channel((word >> 8) & 0xFF), channel(word & 0xFF), uint8_t(a));
}

Color4B CairoRenderer::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= s_->width || y >= s_->height) return Color4B(0, 0, 0, 0);
    const uint8_t* row = reinterpret_cast<const uint8_t*>(pixels()) + size_t(y) * size_t(stride());
    return unpremultiply(reinterpret_cast<const uint32_t*>(row)[x]);
}

bool CairoRenderer::copyToImage(Image& out) const {
    std::vector<uint8_t> rgba(size_t(s_->width) * size_t(s_->height) * 4);
    for (int y = 0; y < s_->height; ++y) {
        for (int x = 0; x < s_->width; ++x) {
            Color4B c = pixelAt(x, y);
            uint8_t* p = &rgba[(size_t(y) * size_t(s_->width) + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return out.initWithRawData(rgba.data(), s_->width, s_->height);
}

bool CairoRenderer::saveToFile(const std::string& path) const {
    Image image;
    return copyToImage(image) && image.saveToFile(path, true);
}

// ---------------------------------------------------------------- shapes

void CairoRenderer::fillRect(const Rect& r, const AffineTransform& xf, const Color4F& color) {
    if (color.a <= 0 && !s_->opaqueMask()) return;
    s_->setTransform(xf);
    cairo_rectangle(s_->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    s_->setColor(color);
    cairo_fill(s_->cr);
}

static void tracePolygon(cairo_t* cr, const Vec2* pts, size_t n, bool closed) {
    cairo_new_path(cr);
    for (size_t i = 0; i < n; ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
    if (closed) cairo_close_path(cr);
}

void CairoRenderer::fillPolygon(const Vec2* pts, size_t n, const AffineTransform& xf, const Color4F& color) {
    if (n < 3) return;
    s_->setTransform(xf);
    tracePolygon(s_->cr, pts, n, true);
    s_->setColor(color);
    cairo_fill(s_->cr);
}

void CairoRenderer::strokePolygon(const Vec2* pts, size_t n, bool closed, float lineWidth, const AffineTransform& xf,
                                  const Color4F& color) {
    if (n < 2 || lineWidth <= 0) return;
    s_->setTransform(xf);
    tracePolygon(s_->cr, pts, n, closed);
    cairo_set_line_width(s_->cr, lineWidth);
    cairo_set_line_join(s_->cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(s_->cr, CAIRO_LINE_CAP_BUTT);
    s_->setColor(color);
    cairo_stroke(s_->cr);
}

void CairoRenderer::fillCircle(Vec2 c, float radius, const AffineTransform& xf, const Color4F& color) {
    if (radius <= 0) return;
    s_->setTransform(xf);
    cairo_new_path(s_->cr);
    cairo_arc(s_->cr, c.x, c.y, radius, 0, 2 * M_PI);
    s_->setColor(color);
    cairo_fill(s_->cr);
}

void CairoRenderer::strokeCircle(Vec2 c, float radius, float lineWidth, const AffineTransform& xf,
                                 const Color4F& color) {
    if (radius <= 0 || lineWidth <= 0) return;
    s_->setTransform(xf);
    cairo_new_path(s_->cr);
    cairo_arc(s_->cr, c.x, c.y, radius, 0, 2 * M_PI);
    cairo_set_line_width(s_->cr, lineWidth);
    s_->setColor(color);
    cairo_stroke(s_->cr);
}

void CairoRenderer::drawLine(Vec2 from, Vec2 to, float lineWidth, const AffineTransform& xf, const Color4F& color) {
    if (lineWidth <= 0) return;
    s_->setTransform(xf);
    cairo_new_path(s_->cr);
    cairo_move_to(s_->cr, from.x, from.y);
    cairo_line_to(s_->cr, to.x, to.y);
    cairo_set_line_width(s_->cr, lineWidth);
    cairo_set_line_cap(s_->cr, CAIRO_LINE_CAP_ROUND);
    s_->setColor(color);
    cairo_stroke(s_->cr);
}

// ---------------------------------------------------------------- clipping

void CairoRenderer::pushClipRect(const Rect& r, const AffineTransform& xf) {
    cairo_save(s_->cr);
    s_->setTransform(xf);
    cairo_new_path(s_->cr);
    cairo_rectangle(s_->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_clip(s_->cr);
    s_->clips.push_back({ClipEntry::RECT, 1, false, false, nullptr});
}

void CairoRenderer::pushClipPolygon(const Vec2* pts, size_t n, const AffineTransform& xf) {
    cairo_save(s_->cr);
    s_->setTransform(xf);
    tracePolygon(s_->cr, pts, n, true);
    if (n < 3) cairo_new_path(s_->cr);  // an empty clip: nothing shows
    cairo_clip(s_->cr);
    s_->clips.push_back({ClipEntry::RECT, 1, false, false, nullptr});
}

void CairoRenderer::beginStencil(float alphaThreshold, bool inverted) {
    cairo_push_group_with_content(s_->cr, CAIRO_CONTENT_ALPHA);
    s_->clips.push_back({ClipEntry::STENCIL, alphaThreshold, inverted, true, nullptr});
    ++s_->stencilDepth;
}

// Turns the drawn mask into a hard edge (threshold below 1) and/or its complement (inverted).
static void shapeMask(cairo_pattern_t* mask, float threshold, bool inverted) {
    if (threshold >= 1 && !inverted) return;
    cairo_surface_t* surface = nullptr;
    if (cairo_pattern_get_surface(mask, &surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int cut = int(threshold * 255);
    for (int y = 0; y < h; ++y) {
        unsigned char* row = data + size_t(y) * size_t(stride);
        for (int x = 0; x < w; ++x) {
            int a = row[x];
            if (threshold < 1) a = a > cut ? 255 : 0;
            row[x] = (unsigned char)(inverted ? 255 - a : a);
        }
    }
    cairo_surface_mark_dirty(surface);
}

void CairoRenderer::endStencil() {
    if (s_->clips.empty() || s_->clips.back().kind != ClipEntry::STENCIL || !s_->clips.back().drawingMask) {
        log("CairoRenderer::endStencil without beginStencil; ignored");
        return;
    }
    ClipEntry& e = s_->clips.back();
    cairo_identity_matrix(s_->cr);
    e.mask = cairo_pop_group(s_->cr);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_pattern_set_matrix(e.mask, &identity);
    shapeMask(e.mask, e.threshold, e.inverted);
    e.drawingMask = false;
    --s_->stencilDepth;
    cairo_push_group(s_->cr);  // the clipped content
}

void CairoRenderer::popClip() {
    if (s_->clips.empty()) {
        log("CairoRenderer::popClip without a clip; ignored");
        return;
    }
    ClipEntry e = s_->clips.back();
    if (e.kind == ClipEntry::STENCIL && e.drawingMask) endStencil(), e = s_->clips.back();
    s_->clips.pop_back();
    if (e.kind == ClipEntry::RECT) {
        cairo_restore(s_->cr);
        return;
    }
    cairo_identity_matrix(s_->cr);
    cairo_pattern_t* content = cairo_pop_group(s_->cr);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_pattern_set_matrix(content, &identity);
    cairo_identity_matrix(s_->cr);
    cairo_set_source(s_->cr, content);
    cairo_mask(s_->cr, e.mask);
    cairo_pattern_destroy(content);
    cairo_pattern_destroy(e.mask);
}

bool CairoRenderer::isDrawingStencil() const { return s_->stencilDepth > 0; }

}  // namespace engine
