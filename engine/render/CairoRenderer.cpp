/*
 * Draws a scene into an in-memory ARGB32 cairo surface and hands the finished pixels back.
 * renderScene sizes and clears the surface, sets the view matrix, then visits the scene, whose
 * nodes call the drawing methods. The shape methods combine the node's transform with the view
 * before tracing a path. They all draw through the shared context in s_, which beginStencil points
 * at a recording, so the same calls then draw a mask. The pixel readers return whatever the last
 * renderScene left.
 */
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
    // Clips still open own their mask or recording; popClip and endStencil would otherwise have
    // released them.
    for (auto& c : clips) {
        if (c.mask) cairo_pattern_destroy(c.mask);
        if (c.recording) cairo_surface_destroy(c.recording);
    }
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
}

void CairoRenderer::State::resize(int w, int h) {
    // An unchanged size keeps the context along with its matrix, clip and operator, which is why
    // renderScene resets these each frame.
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
    // The node's transform applies first, then the view. The result replaces the context's matrix,
    // so transforms never pile up between calls.
    cairo_matrix_multiply(&out, &node, &view);
    cairo_set_matrix(cr, &out);
}

bool CairoRenderer::State::opaqueMask() const {
    if (stencilDepth == 0) return false;
    // The innermost stencil still being recorded decides. One already closed inside it is skipped,
    // because its content is being drawn into the outer mask.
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
    // drawImage hangs cairo surfaces on each texture's rendererData; this gives the texture class
    // the function that frees them.
    Texture2D::freeRendererData = freeTextureSurfaces;
    // A 1x1 surface makes drawing and pixel reads valid before the first frame.
    s_->resize(1, 1);
}

CairoRenderer::~CairoRenderer() = default;

void CairoRenderer::renderScene(Node* scene, const GLView& view, const Color4B& background) {
    Size frame = view.getFrameSize();
    s_->resize(std::max(1, int(std::lround(frame.width))), std::max(1, int(std::lround(frame.height))));
    cairo_t* cr = s_->cr;
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    // SOURCE overwrites the old pixels; with OVER, a translucent background would let the previous
    // frame show through.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    Color4F bg(background);
    cairo_set_source_rgba(cr, bg.r, bg.g, bg.b, bg.a);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

    Size design = view.getDesignResolutionSize();
    double sx = view.getScaleX(), sy = view.getScaleY();
    // Centres the design area and flips y. A 400x200 design at scale 2 in an 800x600 frame has
    // offY 100, so design y 0 lands on row 500 and y 200 on row 100.
    double offX = (frame.width - design.width * sx) / 2, offY = (frame.height - design.height * sy) / 2;
    cairo_matrix_init(&s_->view, sx, 0, 0, -sy, offX, frame.height - offY);

    if (scene) scene->visit(*this, AffineTransform::IDENTITY);
    if (!s_->clips.empty()) {
        log("CairoRenderer: %zu clip(s) left open by the scene; closed", s_->clips.size());
        // Content under a stencil sits in a cairo group until popClip, so without this it would be
        // missing from the picture.
        while (!s_->clips.empty()) {
            if (s_->clips.back().kind == ClipEntry::STENCIL && s_->clips.back().drawingMask) endStencil();
            popClip();
        }
    }
    // Pending drawing must reach memory before pixels() is read directly.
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
    // Premultiplied pixels owned by the surface: the pointer dies when resize replaces it.
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s_->surface));
}
int CairoRenderer::width() const { return s_->width; }
int CairoRenderer::height() const { return s_->height; }
int CairoRenderer::stride() const { return cairo_image_surface_get_stride(s_->surface); }

static Color4B unpremultiply(uint32_t word) {
    uint32_t a = word >> 24;
    if (a == 0) return Color4B(0, 0, 0, 0);
    // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
    auto channel = [a](uint32_t v) { return uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
    return Color4B(channel((word >> 16) & 0xFF), channel((word >> 8) & 0xFF), channel(word & 0xFF), uint8_t(a));
}

Color4B CairoRenderer::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= s_->width || y >= s_->height) return Color4B(0, 0, 0, 0);
    // The stride counts bytes, so the row is found with a byte pointer.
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

// Set the transform first, since cairo converts points as they are added. With no current point,
// the first line_to acts as a move.
void tracePolygon(cairo_t* cr, const Vec2* pts, size_t n, bool closed) {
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
    // Set each time because drawLine leaves round caps on the shared context.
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
    // Without a fresh path, cairo_arc would join a leftover point to the circle.
    cairo_new_path(s_->cr);
    cairo_arc(s_->cr, c.x, c.y, radius, 0, 2 * M_PI);
    // The stroke straddles the radius: radius 10 and width 4 cover 8 to 12.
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
    // Round caps reach half the width past both ends, and equal ends still leave a dot.
    cairo_set_line_cap(s_->cr, CAIRO_LINE_CAP_ROUND);
    s_->setColor(color);
    cairo_stroke(s_->cr);
}

}  // namespace engine
