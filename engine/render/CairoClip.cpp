// Clipping: rectangles and polygons clip directly; a stencil is recorded, bounded by its ink,
// turned into a mask (hard-edged below the alpha threshold, complemented when inverted), and
// the content drawn while it was open is masked onto the picture at popClip.
#include <cmath>

#include "engine/Log.h"
#include "engine/render/CairoState.h"

namespace engine {

namespace {

cairo_matrix_t identity() {
    cairo_matrix_t m;
    cairo_matrix_init_identity(&m);
    return m;
}

// Hard edge (threshold below 1) and/or complement (inverted) of an A8 mask, in place.
void shapeMask(cairo_surface_t* surface, float threshold, bool inverted) {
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
            row[x] = static_cast<unsigned char>(inverted ? 255 - a : a);
        }
    }
    cairo_surface_mark_dirty(surface);
}

// The recorded stencil drawn into an A8 picture covering the given device box, then shaped.
cairo_pattern_t* rasterisedMask(cairo_surface_t* recording, int x, int y, int w, int h, float threshold,
                                bool inverted) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(w, 1), std::max(h, 1));
    cairo_t* cr = cairo_create(image);
    cairo_set_source_surface(cr, recording, -x, -y);
    cairo_paint(cr);
    cairo_destroy(cr);
    shapeMask(image, threshold, inverted);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(image);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, -x, -y);  // device point (x, y) is the picture's (0, 0)
    cairo_pattern_set_matrix(p, &m);
    cairo_surface_destroy(image);
    return p;
}

}  // namespace

void CairoRenderer::pushClipRect(const Rect& r, const AffineTransform& xf) {
    cairo_save(s_->cr);
    s_->setTransform(xf);
    cairo_new_path(s_->cr);
    cairo_rectangle(s_->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_clip(s_->cr);
    s_->clips.push_back({});
}

void CairoRenderer::pushClipPolygon(const Vec2* pts, size_t n, const AffineTransform& xf) {
    cairo_save(s_->cr);
    s_->setTransform(xf);
    tracePolygon(s_->cr, pts, n, true);
    if (n < 3) cairo_new_path(s_->cr);  // an empty clip: nothing shows
    cairo_clip(s_->cr);
    s_->clips.push_back({});
}

void CairoRenderer::beginStencil(float alphaThreshold, bool inverted) {
    ClipEntry e;
    e.kind = ClipEntry::STENCIL;
    e.threshold = alphaThreshold;
    e.inverted = inverted;
    e.drawingMask = true;
    e.outer = s_->cr;
    e.recording = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
    s_->cr = cairo_create(e.recording);
    s_->clips.push_back(e);
    ++s_->stencilDepth;
}

void CairoRenderer::endStencil() {
    if (s_->clips.empty() || s_->clips.back().kind != ClipEntry::STENCIL || !s_->clips.back().drawingMask) {
        log("CairoRenderer::endStencil without beginStencil; ignored");
        return;
    }
    ClipEntry& e = s_->clips.back();
    cairo_destroy(s_->cr);
    s_->cr = e.outer;
    e.drawingMask = false;
    --s_->stencilDepth;

    double ix, iy, iw, ih;
    cairo_recording_surface_ink_extents(e.recording, &ix, &iy, &iw, &ih);
    int x0 = int(std::floor(ix)), y0 = int(std::floor(iy));
    int x1 = int(std::ceil(ix + iw)), y1 = int(std::ceil(iy + ih));
    cairo_t* cr = s_->cr;
    if (!e.inverted) {  // nothing outside the stencil's ink can show
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        cairo_clip(cr);
        e.boundsClipped = true;
    }
    if (e.threshold >= 1 && !e.inverted) {
        e.mask = cairo_pattern_create_for_surface(e.recording);
    } else if (e.inverted) {
        e.mask = rasterisedMask(e.recording, 0, 0, s_->width, s_->height, e.threshold, true);
    } else {
        e.mask = rasterisedMask(e.recording, x0, y0, x1 - x0, y1 - y0, e.threshold, false);
    }
    cairo_surface_destroy(e.recording);  // the mask pattern keeps what it needs
    e.recording = nullptr;
    cairo_push_group(cr);  // the clipped content
}

void CairoRenderer::popClip() {
    if (s_->clips.empty()) {
        log("CairoRenderer::popClip without a clip; ignored");
        return;
    }
    if (s_->clips.back().kind == ClipEntry::STENCIL && s_->clips.back().drawingMask) endStencil();
    ClipEntry e = s_->clips.back();
    s_->clips.pop_back();
    cairo_t* cr = s_->cr;
    if (e.kind == ClipEntry::RECT) {
        cairo_restore(cr);
        return;
    }
    cairo_identity_matrix(cr);
    cairo_pattern_t* content = cairo_pop_group(cr);
    cairo_matrix_t m = identity();
    cairo_pattern_set_matrix(content, &m);
    cairo_identity_matrix(cr);
    cairo_set_source(cr, content);
    cairo_mask(cr, e.mask);
    cairo_pattern_destroy(content);
    cairo_pattern_destroy(e.mask);
    if (e.boundsClipped) cairo_restore(cr);
}

bool CairoRenderer::isDrawingStencil() const { return s_->stencilDepth > 0; }

}  // namespace engine
