// The renderer's private state, shared by its source files (shapes and clips, images, text).
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/CairoRenderer.h"

namespace engine {

// A cached layout for one text and style, kept while it is drawn.
struct CachedText {
    std::string text;
    TextStyle style;
    PangoLayout* layout = nullptr;
    float width = 0, height = 0;
    uint64_t lastFrame = 0;
};

// One open clip. A stencil is first recorded (its draws go to a recording surface), then its
// ink extents bound the clip, so the clipped content needs a group only that large.
struct ClipEntry {
    enum Kind { RECT, STENCIL } kind = RECT;
    float threshold = 1;
    bool inverted = false;
    bool drawingMask = false;
    bool boundsClipped = false;         // a save/clip to the stencil's extents waits for its restore
    cairo_t* outer = nullptr;           // the context drawn to before the stencil began
    cairo_surface_t* recording = nullptr;
    cairo_pattern_t* mask = nullptr;
};

struct CairoRenderer::State {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    int width = 0, height = 0;
    cairo_matrix_t view;  // design space to pixels
    std::vector<ClipEntry> clips;
    int stencilDepth = 0;  // masks being drawn
    std::unordered_map<size_t, CachedText> texts;
    uint64_t frame = 0;

    void resize(int w, int h);
    void setTransform(const AffineTransform& nodeToWorld);
    // The colour to paint with: masks drawn at threshold 1 or more take every shape as opaque.
    void setColor(const Color4F& c);
    bool opaqueMask() const;
    void evictTexts();
    ~State();
};

// Adds the polygon as a path (closed or not) to the context.
void tracePolygon(cairo_t* cr, const Vec2* pts, size_t n, bool closed);

// Frees a texture's cached surfaces (installed as Texture2D::freeRendererData).
void freeTextureSurfaces(void* data);

}  // namespace engine
