// Small drawing vocabulary shared by every group of art: colours, shapes,
// gradients and text, all on top of Cairo and PangoCairo.
#pragma once

#include <string>

#include <cairo.h>

namespace gridlark::assetgen {

// Colour with components in 0..1.
struct Rgba {
    double r, g, b, a = 1.0;
};

// Colour from 0xRRGGBB and an alpha in 0..1.
Rgba hex(unsigned rgb, double alpha = 1.0);
// Mixes two colours; t = 0 gives a, t = 1 gives b.
Rgba mix(Rgba a, Rgba b, double t);
// Brighter (t > 0) or darker (t < 0) version of a colour.
Rgba shade(Rgba c, double t);

void setColour(cairo_t* cr, Rgba c);

// Path helpers (they only build the path).
void pathRoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void pathCircle(cairo_t* cr, double cx, double cy, double radius);
void pathStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation);

// Fills the current path with a vertical gradient from top colour to bottom colour
// between y0 and y1, keeping the path.
void fillVertical(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom);
// Fills the current path with a radial gradient, keeping the path.
void fillRadial(cairo_t* cr, double cx, double cy, double radius, Rgba inner, Rgba outer);
// Strokes the current path, keeping it.
void strokeKeep(cairo_t* cr, double width, Rgba c);

// A glossy button body: rounded rectangle with gradient, darker rim and a light
// highlight over its upper half.
void drawGlossyPanel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgba base);

// Text in Liberation Sans. The size is in pixels; the text is centred on (cx, cy).
struct TextStyle {
    double size = 20;
    bool bold = true;
    Rgba fill{1, 1, 1, 1};
    Rgba outline{0, 0, 0, 0};
    double outlineWidth = 0;
};
void drawTextCentred(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style);
// Width and height in pixels of a text as drawTextCentred would lay it out.
void measureText(const std::string& text, const TextStyle& style, double* width, double* height);

// Drop shadow helper: draws the current path offset and blurred-looking (layered).
void softShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread, double alpha);

}  // namespace gridlark::assetgen
