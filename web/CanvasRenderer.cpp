#include "web/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Texture2D.h"

extern "C" {
void canvasBegin(int width, int height, float r, float g, float b, float a);
void canvasEnd();
void canvasFill(int kind, const float* points, int count, float lineWidth, float a, float b, float c, float d,
                float e, float f, float r, float g, float bl, float al);
int canvasTextureCreate(const uint8_t* bgra, int width, int height);
void canvasTextureFree(int id);
void canvasImage(int id, float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh, float a,
                 float b, float c, float d, float e, float f, float tr, float tg, float tb, float alpha, int flags);
void canvasText(const char* text, const char* family, int bold, int italic, float size, float wrapWidth,
                float boxHeight, int vAlign, int hAlign, float a, float b, float c, float d, float e, float f, float r,
                float g, float bl, float al, float outlineWidth, float or_, float og, float ob, float oa,
                float shadowX, float shadowY, float sr, float sg, float sb, float sa, int opaque);
void canvasPushClip(const float* points, int count, float a, float b, float c, float d, float e, float f);
void canvasBeginStencil(float threshold, int inverted);
int canvasEndStencil();
void canvasPopClip();
}

namespace gridlark::web {

using engine::AffineTransform;
using engine::Color4F;
using engine::Vec2;

namespace {

enum ShapeKind { POLYGON = 0, OPEN_STROKE = 1, CLOSED_STROKE = 2, ROUND_LINE = 3, CIRCLE = 4, CIRCLE_STROKE = 5 };

// A texture's canvas id lives in rendererData (as an integer, not a pointer to memory).
void freeCanvasTexture(void* data) { canvasTextureFree(static_cast<int>(reinterpret_cast<intptr_t>(data))); }

int textureId(engine::Texture2D* texture) {
    if (!texture->rendererData) {
        int id = canvasTextureCreate(texture->getPixels(), texture->getPixelsWide(), texture->getPixelsHigh());
        texture->rendererData = reinterpret_cast<void*>(static_cast<intptr_t>(id));
    }
    return static_cast<int>(reinterpret_cast<intptr_t>(texture->rendererData));
}

int alignIndex(engine::TextHAlignment h) { return static_cast<int>(h); }

}  // namespace

CanvasRenderer::CanvasRenderer() { engine::Texture2D::freeRendererData = freeCanvasTexture; }

void CanvasRenderer::renderRunningScene() {
    engine::Director* director = engine::Director::getInstance();
    const engine::GLView& view = *director->getOpenGLView();
    engine::Size frame = view.getFrameSize();
    int w = std::max(1, int(std::lround(frame.width))), h = std::max(1, int(std::lround(frame.height)));
    canvasBegin(w, h, 0, 0, 0, 1);
    engine::Size design = view.getDesignResolutionSize();
    float sx = view.getScaleX(), sy = view.getScaleY();
    float offX = (frame.width - design.width * sx) / 2, offY = (frame.height - design.height * sy) / 2;
    view_ = AffineTransform{sx, 0, 0, -sy, offX, frame.height - offY};
    masks_.clear();
    clips_.clear();
    if (engine::Node* scene = director->getRunningScene()) scene->visit(*this, AffineTransform::IDENTITY);
    if (!clips_.empty()) engine::log("CanvasRenderer: %zu clip(s) left open by the scene; closed", clips_.size());
    canvasEnd();
}

AffineTransform CanvasRenderer::toPixels(const AffineTransform& nodeToWorld) const { return view_ * nodeToWorld; }

bool CanvasRenderer::opaqueMask() const { return !masks_.empty() && masks_.back() >= 1; }

void CanvasRenderer::shape(int kind, const float* points, size_t count, float lineWidth, const AffineTransform& xf,
                           const Color4F& color) {
    AffineTransform t = toPixels(xf);
    Color4F c = opaqueMask() ? Color4F(1, 1, 1, 1) : color;
    canvasFill(kind, points, int(count), lineWidth, t.a, t.b, t.c, t.d, t.tx, t.ty, c.r, c.g, c.b, c.a);
}

void CanvasRenderer::fillRect(const engine::Rect& r, const AffineTransform& xf, const Color4F& color) {
    if (color.a <= 0 && !opaqueMask()) return;
    float x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    const float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    shape(POLYGON, corners, 4, 0, xf, color);
}

void CanvasRenderer::fillPolygon(const Vec2* pts, size_t n, const AffineTransform& xf, const Color4F& color) {
    if (n < 3) return;
    shape(POLYGON, &pts[0].x, n, 0, xf, color);
}

void CanvasRenderer::strokePolygon(const Vec2* pts, size_t n, bool closed, float lineWidth, const AffineTransform& xf,
                                   const Color4F& color) {
    if (n < 2 || lineWidth <= 0) return;
    shape(closed ? CLOSED_STROKE : OPEN_STROKE, &pts[0].x, n, lineWidth, xf, color);
}

void CanvasRenderer::fillCircle(Vec2 c, float radius, const AffineTransform& xf, const Color4F& color) {
    if (radius <= 0) return;
    const float circle[3] = {c.x, c.y, radius};
    shape(CIRCLE, circle, 1, 0, xf, color);
}

void CanvasRenderer::strokeCircle(Vec2 c, float radius, float lineWidth, const AffineTransform& xf,
                                  const Color4F& color) {
    if (radius <= 0 || lineWidth <= 0) return;
    const float circle[3] = {c.x, c.y, radius};
    shape(CIRCLE_STROKE, circle, 1, lineWidth, xf, color);
}

void CanvasRenderer::drawLine(Vec2 from, Vec2 to, float lineWidth, const AffineTransform& xf, const Color4F& color) {
    if (lineWidth <= 0) return;
    const float ends[4] = {from.x, from.y, to.x, to.y};
    shape(ROUND_LINE, ends, 2, lineWidth, xf, color);
}

void CanvasRenderer::drawImage(engine::Texture2D* texture, const engine::Rect& srcIn, const engine::Rect& dest,
                               const AffineTransform& xf, const Color4F& tint, bool flipX, bool flipY) {
    if (!texture || dest.size.width == 0 || dest.size.height == 0) return;
    // The frame, in whole pixels inside the texture.
    float x0 = std::clamp(std::floor(srcIn.origin.x), 0.f, float(texture->getPixelsWide()));
    float y0 = std::clamp(std::floor(srcIn.origin.y), 0.f, float(texture->getPixelsHigh()));
    float x1 = std::clamp(std::ceil(srcIn.getMaxX()), x0, float(texture->getPixelsWide()));
    float y1 = std::clamp(std::ceil(srcIn.getMaxY()), y0, float(texture->getPixelsHigh()));
    if (x1 <= x0 || y1 <= y0) return;
    bool mask = !masks_.empty();
    if (!mask && tint.a <= 0) return;
    AffineTransform t = toPixels(xf);
    int flags = (flipX ? 1 : 0) | (flipY ? 2 : 0) | (opaqueMask() ? 4 : 0);
    Color4F c = mask ? Color4F(1, 1, 1, 1) : tint;
    canvasImage(textureId(texture), x0, y0, x1 - x0, y1 - y0, dest.origin.x, dest.origin.y, dest.size.width,
                dest.size.height, t.a, t.b, t.c, t.d, t.tx, t.ty, c.r, c.g, c.b, c.a, flags);
}

void CanvasRenderer::drawText(const std::string& text, const engine::TextStyle& style, const engine::Size& box,
                              const AffineTransform& xf, const Color4F& color, const engine::TextEffects* effects) {
    bool mask = !masks_.empty();
    if (text.empty() || (color.a <= 0 && !mask)) return;
    AffineTransform t = toPixels(xf);
    int vAlign = style.height > 0 ? static_cast<int>(style.vAlign) : 0;
    float outline = effects ? effects->outlineWidth : 0;
    Color4F oc = effects ? effects->outline : Color4F(0, 0, 0, 0);
    bool shadow = effects && effects->shadowEnabled && !mask;
    Color4F sc = shadow ? effects->shadow : Color4F(0, 0, 0, 0);
    Vec2 so = shadow ? effects->shadowOffset : Vec2();
    canvasText(text.c_str(), style.family ? style.family : "Liberation Sans", style.bold, style.italic,
               std::max(1.0f, style.size), style.width, box.height, vAlign, alignIndex(style.hAlign), t.a, t.b, t.c,
               t.d, t.tx, t.ty, color.r, color.g, color.b, color.a, outline, oc.r, oc.g, oc.b, oc.a, so.x, so.y, sc.r,
               sc.g, sc.b, sc.a, opaqueMask());
}

void CanvasRenderer::pushClipRect(const engine::Rect& r, const AffineTransform& xf) {
    float x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    const float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    AffineTransform t = toPixels(xf);
    canvasPushClip(corners, 4, t.a, t.b, t.c, t.d, t.tx, t.ty);
    clips_.push_back(false);
}

void CanvasRenderer::pushClipPolygon(const Vec2* pts, size_t n, const AffineTransform& xf) {
    AffineTransform t = toPixels(xf);
    canvasPushClip(n ? &pts[0].x : nullptr, int(n), t.a, t.b, t.c, t.d, t.tx, t.ty);
    clips_.push_back(false);
}

void CanvasRenderer::beginStencil(float alphaThreshold, bool inverted) {
    canvasBeginStencil(alphaThreshold, inverted);
    masks_.push_back(alphaThreshold);
    clips_.push_back(true);
}

void CanvasRenderer::endStencil() {
    if (clips_.empty() || !clips_.back() || !canvasEndStencil()) {
        engine::log("CanvasRenderer::endStencil without beginStencil; ignored");
        return;
    }
    masks_.pop_back();
    clips_.back() = false;
}

void CanvasRenderer::popClip() {
    if (clips_.empty()) {
        engine::log("CanvasRenderer::popClip without a clip; ignored");
        return;
    }
    if (clips_.back()) masks_.pop_back();  // its mask ends here
    clips_.pop_back();
    canvasPopClip();
}

}  // namespace gridlark::web
