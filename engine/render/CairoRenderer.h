// The renderer: draws a scene with Cairo (text with Pango) into one ARGB32 image at the view's
// frame size, mapping design space to pixels through the GLView. The headless shell saves this
// image; the windowed shell blits the same pixels, so both show the same thing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Renderer.h"

namespace engine {

class GLView;
class Image;
class Node;

class CairoRenderer : public Renderer {
public:
    CairoRenderer();
    ~CairoRenderer() override;

    // --- frames ---
    void renderScene(Node* scene, const GLView& view, const Color4B& background = Color4B::BLACK);
    void renderRunningScene();  // the director's running scene and view; black when none

    // --- the image (premultiplied native-endian ARGB words; stride in bytes) ---
    const uint32_t* pixels() const;
    int width() const;
    int height() const;
    int stride() const;
    Color4B pixelAt(int x, int y) const;  // straight RGBA; pixel (0, 0) is the top left
    bool copyToImage(Image& out) const;  // straight RGBA copy
    bool saveToFile(const std::string& path) const;  // .png or .jpg (RGB)

    // --- Renderer ---
    void fillRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4F& color) override;
    void fillPolygon(const Vec2* points, size_t count, const AffineTransform& nodeToWorld,
                     const Color4F& color) override;
    void strokePolygon(const Vec2* points, size_t count, bool closed, float lineWidth,
                       const AffineTransform& nodeToWorld, const Color4F& color) override;
    void fillCircle(Vec2 centre, float radius, const AffineTransform& nodeToWorld, const Color4F& color) override;
    void strokeCircle(Vec2 centre, float radius, float lineWidth, const AffineTransform& nodeToWorld,
                      const Color4F& color) override;
    void drawLine(Vec2 from, Vec2 to, float lineWidth, const AffineTransform& nodeToWorld,
                  const Color4F& color) override;
    void drawImage(Texture2D* texture, const Rect& sourcePixels, const Rect& dest, const AffineTransform& nodeToWorld,
                   const Color4F& tint, bool flipX, bool flipY) override;
    void drawText(const std::string& text, const TextStyle& style, const Size& box, const AffineTransform& nodeToWorld,
                  const Color4F& color, const TextEffects* effects) override;
    void pushClipRect(const Rect& rect, const AffineTransform& nodeToWorld) override;
    void pushClipPolygon(const Vec2* points, size_t count, const AffineTransform& nodeToWorld) override;
    void beginStencil(float alphaThreshold, bool inverted) override;
    void endStencil() override;
    void popClip() override;
    bool isDrawingStencil() const override;

    struct State;

private:
    std::unique_ptr<State> s_;
};

}  // namespace engine
