// The web renderer: draws a scene on the page's 2D canvas (library_canvas.js), mapping design
// space to canvas pixels through the GLView as the desktop renderer does. Text goes through the
// browser's own text drawing, measured by the same layout (CanvasText.cpp).
#pragma once

#include <vector>

#include "engine/Renderer.h"

namespace engine {
class GLView;
class Node;
}

namespace gridlark::web {

class CanvasRenderer : public engine::Renderer {
public:
    CanvasRenderer();
    void renderRunningScene();  // the director's running scene and view

    void fillRect(const engine::Rect& rect, const engine::AffineTransform& nodeToWorld,
                  const engine::Color4F& color) override;
    void fillPolygon(const engine::Vec2* points, size_t count, const engine::AffineTransform& nodeToWorld,
                     const engine::Color4F& color) override;
    void strokePolygon(const engine::Vec2* points, size_t count, bool closed, float lineWidth,
                       const engine::AffineTransform& nodeToWorld, const engine::Color4F& color) override;
    void fillCircle(engine::Vec2 centre, float radius, const engine::AffineTransform& nodeToWorld,
                    const engine::Color4F& color) override;
    void strokeCircle(engine::Vec2 centre, float radius, float lineWidth, const engine::AffineTransform& nodeToWorld,
                      const engine::Color4F& color) override;
    void drawLine(engine::Vec2 from, engine::Vec2 to, float lineWidth, const engine::AffineTransform& nodeToWorld,
                  const engine::Color4F& color) override;
    void drawImage(engine::Texture2D* texture, const engine::Rect& sourcePixels, const engine::Rect& dest,
                   const engine::AffineTransform& nodeToWorld, const engine::Color4F& tint, bool flipX,
                   bool flipY) override;
    void drawText(const std::string& text, const engine::TextStyle& style, const engine::Size& box,
                  const engine::AffineTransform& nodeToWorld, const engine::Color4F& color,
                  const engine::TextEffects* effects) override;
    void pushClipRect(const engine::Rect& rect, const engine::AffineTransform& nodeToWorld) override;
    void pushClipPolygon(const engine::Vec2* points, size_t count, const engine::AffineTransform& nodeToWorld) override;
    void beginStencil(float alphaThreshold, bool inverted) override;
    void endStencil() override;
    void popClip() override;
    bool isDrawingStencil() const override { return !masks_.empty(); }

private:
    engine::AffineTransform toPixels(const engine::AffineTransform& nodeToWorld) const;
    bool opaqueMask() const;  // a mask drawn at threshold 1 or more takes every shape as opaque
    void shape(int kind, const float* points, size_t count, float lineWidth, const engine::AffineTransform& xf,
               const engine::Color4F& color);

    engine::AffineTransform view_;  // design space to canvas pixels
    std::vector<float> masks_;      // thresholds of the stencils whose masks are being drawn
    std::vector<bool> clips_;       // open clips, true for a stencil still drawing its mask
    std::vector<float> points_;
};

}  // namespace gridlark::web
