// The drawing interface the node tree draws through. Coordinates are node-space design points;
// the transform maps them to world (design) space; the implementation maps design space to pixels.
// Nodes describe what to draw; they never see the drawing library.
#pragma once

#include <cstddef>
#include <string>

#include "engine/Types.h"

namespace engine {

class Texture2D;
enum class TextHAlignment;  // defined in engine/Label.h
enum class TextVAlignment;

// How a run of text is set. Plain values, so a node needs no text library to describe it.
struct TextStyle {
    const char* family = "Liberation Sans";  // fontconfig family; must outlive the draw (interned)
    bool bold = false;
    bool italic = false;
    float size = 12;   // design points
    float width = 0;   // wrap and alignment width; 0 = lines as long as their text
    float height = 0;  // box height for vertical alignment; 0 = as tall as the text
    TextHAlignment hAlign{};
    TextVAlignment vAlign{};
    bool operator==(const TextStyle&) const = default;
};

// Optional decoration of a text draw.
struct TextEffects {
    Color4F outline = Color4F(0, 0, 0, 1);
    float outlineWidth = 0;  // design points; 0 = none
    Color4F shadow = Color4F(0, 0, 0, 0.5f);
    Vec2 shadowOffset;       // design points, y up
    bool shadowEnabled = false;
};

// The measured size of a laid-out text (measureText, below).
struct TextMetrics {
    Size size;            // the box: style width/height where set, else the text's extent
    int lines = 0;
    float lineHeight = 0;
    int missingGlyphs = 0;  // characters no installed font can draw (they show as boxes)
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // --- shapes (colour alpha applies; while a stencil is drawn every shape counts as opaque) ---
    virtual void fillRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4F& color) = 0;
    virtual void fillPolygon(const Vec2* points, size_t count, const AffineTransform& nodeToWorld,
                             const Color4F& color) = 0;
    virtual void strokePolygon(const Vec2* points, size_t count, bool closed, float lineWidth,
                               const AffineTransform& nodeToWorld, const Color4F& color) = 0;
    virtual void fillCircle(Vec2 centre, float radius, const AffineTransform& nodeToWorld, const Color4F& color) = 0;
    virtual void strokeCircle(Vec2 centre, float radius, float lineWidth, const AffineTransform& nodeToWorld,
                              const Color4F& color) = 0;
    virtual void drawLine(Vec2 from, Vec2 to, float lineWidth, const AffineTransform& nodeToWorld,
                          const Color4F& color) = 0;  // round caps

    // --- images ---
    // Draws the source rectangle of the texture (pixels, origin top left) into dest (node space,
    // y up). tint.rgb multiplies the texture colour, tint.a is the alpha.
    virtual void drawImage(Texture2D* texture, const Rect& sourcePixels, const Rect& dest,
                           const AffineTransform& nodeToWorld, const Color4F& tint, bool flipX = false,
                           bool flipY = false) = 0;

    // --- text ---
    // Draws the text laid out with the style; box is the node's content size (the text's top
    // left corner sits at (0, box.height)).
    virtual void drawText(const std::string& text, const TextStyle& style, const Size& box,
                          const AffineTransform& nodeToWorld, const Color4F& color,
                          const TextEffects* effects = nullptr) = 0;

    // --- clipping (pushes and pops nest; every push has its pop) ---
    virtual void pushClipRect(const Rect& rect, const AffineTransform& nodeToWorld) = 0;
    virtual void pushClipPolygon(const Vec2* points, size_t count, const AffineTransform& nodeToWorld) = 0;
    // Between beginStencil and endStencil the draws make the mask instead of painting. With an
    // alpha threshold of 1 or more the mask is the drawn shapes whatever their alpha (an invisible
    // sprite still masks its rectangle); below 1 only texture pixels with more alpha count.
    virtual void beginStencil(float alphaThreshold, bool inverted) = 0;
    virtual void endStencil() = 0;  // the mask now clips every draw until popClip
    virtual void popClip() = 0;
    virtual bool isDrawingStencil() const = 0;
};

// Text measuring and font naming, shared by labels and the renderer so that what a label
// measures is what the renderer draws. The drawing backend implements both.

// The installed face for a font name as the scenes write it. A font file name is found through
// FileUtils (which maps "fonts/Arial Bold.ttf" and "fonts/arial.ttf" to Liberation Sans and
// "fonts/Marker Felt.ttf" to a free rounded face) and its family read from the file; any other
// name is a fontconfig family. The returned family is interned.
struct FontFace {
    const char* family;
    bool bold;
};
FontFace resolveFontFace(const std::string& fontName);

// Lays the text out with the style and returns its box and line metrics (design points).
TextMetrics measureText(const std::string& text, const TextStyle& style);

}  // namespace engine
