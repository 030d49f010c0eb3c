/*
 * Turns cairo and pango calls into the small drawing steps that the art painters combine. The path
 * functions only append an outline to the context; fillVertical, fillRadial and strokeKeep paint
 * it and keep it, so one outline can be filled and then stroked. The caller therefore clears the
 * path before starting another shape. drawGlossyPanel and softShadow clear it themselves and leave
 * it empty. Source colour and line width persist in the context, except after drawTextCentred,
 * which restores them.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>

#include <pango/pangocairo.h>

namespace gridlark::assetgen {

// Each byte is scaled to 0..1: 0xf7931e gives 247/255, 147/255 and 30/255, about 0.97, 0.58 and
// 0.12. Bits above the low 24 are ignored.
Rgba hex(unsigned rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

Rgba mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The sign of t picks white or black and its size the distance, so 0.8 becomes 0.85 at 0.25 and
// 0.44 at -0.45. The target carries the same alpha, which leaves opacity unchanged.
Rgba shade(Rgba c, double t) {
    Rgba target = t >= 0 ? Rgba{1, 1, 1, c.a} : Rgba{0, 0, 0, c.a};
    return mix(c, target, std::fabs(t));
}

void setColour(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void pathRoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // Capping at half the shorter side turns an oversized radius into a pill: 100 by 30 with
    // radius 20 uses 15.
    double r = std::min({radius, w / 2, h / 2});
    // cairo_arc draws a line from the current point to its start, so without a new sub-path an
    // earlier shape would be joined to this one.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void pathCircle(cairo_t* cr, double cx, double cy, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void pathStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double radius = (i % 2 == 0) ? outer : inner;
        // Minus a quarter turn puts the first outer point at the top. Outer and inner points then
        // alternate, 36 degrees apart for a five-pointed star.
        double angle = rotation - M_PI / 2 + i * M_PI / points;
        cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    // The context takes its own reference, so the pattern can be released below.
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void fillRadial(cairo_t* cr, double cx, double cy, double radius, Rgba inner, Rgba outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void strokeKeep(cairo_t* cr, double width, Rgba c) {
    cairo_set_line_width(cr, width);
    setColour(cr, c);
    cairo_stroke_preserve(cr);
}

void drawGlossyPanel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgba base) {
    // The rim is 6% of the height but at least 1.5: a panel 50 high gets 3, and anything under 25
    // high gets 1.5.
    double rim = std::max(1.5, h * 0.06);
    cairo_new_path(cr);
    pathRoundedRect(cr, x, y, w, h, radius);
    setColour(cr, shade(base, -0.45));
    cairo_fill(cr);
    // Reducing the radius by the rim keeps the dark edge equally thick round the corners.
    pathRoundedRect(cr, x + rim, y + rim, w - 2 * rim, h - 2 * rim, radius - rim);
    fillVertical(cr, y, y + h, shade(base, 0.25), shade(base, -0.15));
    cairo_new_path(cr);
    double gx = x + rim * 2, gy = y + rim * 1.6, gw = w - rim * 4, gh = (h - rim * 2) * 0.45;
    pathRoundedRect(cr, gx, gy, gw, gh, std::max(1.0, radius - rim * 2));
    fillVertical(cr, gy, gy + gh, Rgba{1, 1, 1, 0.45}, Rgba{1, 1, 1, 0.05});
    cairo_new_path(cr);
}

// The caller owns the returned layout and must unref it. Drawing and measuring share this function
// so that their sizes agree.
static PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const TextStyle& style) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(style.bold ? "Liberation Sans Bold" : "Liberation Sans");
    pango_font_description_set_absolute_size(desc, style.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, text.c_str(), -1);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    return layout;
}

// cairo_save does not set the path aside, so the path must be empty on entry.
void drawTextCentred(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style) {
    cairo_save(cr);
    PangoLayout* layout = makeLayout(cr, text, style);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Centre on the ink box vertically so digits sit in the middle of their shape.
    cairo_move_to(cr, cx - logical.width / 2.0 - logical.x, cy - ink.height / 2.0 - ink.y);
    pango_cairo_layout_path(cr, layout);
    if (style.outlineWidth > 0) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // A stroke is centred on the outline and the fill then covers its inner half, so the width
        // is doubled: 1.5 strokes 3 and leaves 1.5 visible.
        strokeKeep(cr, style.outlineWidth * 2, style.outline);
    }
    setColour(cr, style.fill);
    cairo_fill(cr);
    g_object_unref(layout);
    cairo_restore(cr);
}

void measureText(const std::string& text, const TextStyle& style, double* width, double* height) {
    // The single pixel is never painted; it only provides a context for the layout.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    PangoLayout* layout = makeLayout(cr, text, style);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    *width = logical.width;
    *height = ink.height;
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

// Stacks six faint boxes. The outermost band gets one layer and the middle all six, which fades
// the edge. Overlapping layers build up to slightly less than alpha: 0.35 gives about 0.30.
void softShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread, double alpha) {
    const int layers = 6;
    for (int i = layers; i >= 1; --i) {
        double grow = spread * i / layers;
        cairo_new_path(cr);
        pathRoundedRect(cr, x - grow, y - grow, w + 2 * grow, h + 2 * grow, radius + grow);
        cairo_set_source_rgba(cr, 0, 0, 0, alpha / layers);
        cairo_fill(cr);
    }
}

}  // namespace gridlark::assetgen
