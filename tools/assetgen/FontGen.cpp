// The bitmap font "fonts/font.fnt": Liberation Sans Bold, ASCII 32..126,
// white glyphs with a soft dark outline, in the AngelCode BMFont text format.
#include "tools/assetgen/Writers.h"

#include <cstdio>
#include <fstream>

#include <pango/pangocairo.h>

namespace gridlark::assetgen {
namespace {

constexpr int kFontPixels = 36;
constexpr int kPad = 4;      // room for the outline around each glyph
constexpr int kSpacing = 2;  // empty pixels between glyphs on the page
constexpr int kPageWidth = 512;

// Used for both measuring and drawing, so the two passes agree on glyph shapes. The caller owns
// the returned layout and releases it with g_object_unref.
PangoLayout* glyphLayout(cairo_t* cr, char c) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string("Liberation Sans Bold");
    // An absolute size is in device units and ignores the font map's resolution, so the glyphs
    // come out at 36 px whatever the DPI setting.
    pango_font_description_set_absolute_size(desc, kFontPixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    char text[2] = {c, 0};
    pango_layout_set_text(layout, text, 1);
    return layout;
}

// x and y are the top left of the layout's logical box, not of the visible ink.
void drawGlyph(cairo_t* cr, PangoLayout* layout, double x, double y) {
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Wide faint strokes under narrow darker ones give a soft edge.
    for (int width = kPad * 2; width >= 2; width -= 2) {
        // A stroke is centred on the outline, so widths 8, 6, 4 and 2 reach 4, 3, 2 and 1 px
        // outwards, and the widest uses up kPad exactly. Where all four overlap the alpha builds
        // up to about 0.63.
        cairo_set_line_width(cr, width);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
        cairo_stroke_preserve(cr);
    }
    // Filled last, so white covers the inner halves of the strokes.
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

// Places the glyphs in rows on a page of kPageWidth and returns the page height used.
int layOut(cairo_t* cr, BitmapFont* font) {
    // The pen fills a row from left to right; rowHeight is the tallest glyph in the current row
    // and decides where the next row starts.
    int penX = kSpacing, penY = kSpacing, rowHeight = 0;
    for (int c = 32; c <= 126; ++c) {
        PangoLayout* layout = glyphLayout(cr, static_cast<char>(c));
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        // Line height and baseline belong to the font rather than to one glyph, so they are taken
        // once, from the space.
        if (c == 32) {
            font->lineHeight = logical.height;
            font->base = pango_layout_get_baseline(layout) / PANGO_SCALE;
        }
        // A glyph without ink keeps zero size and takes no room on the page, but still has its
        // advance, which is how a space moves the pen.
        Glyph g{0, 0, 0, 0, 0, 0, logical.width};
        if (ink.width > 0 && ink.height > 0) {
            g.width = ink.width + 2 * kPad;
            g.height = ink.height + 2 * kPad;
            g.xoffset = ink.x - kPad;
            g.yoffset = ink.y - kPad;
            // Wraps before placing: at penX = 490 a 25 px glyph would need 517 px, so it starts a
            // new row.
            if (penX + g.width + kSpacing > kPageWidth) {
                penX = kSpacing;
                penY += rowHeight + kSpacing;
                rowHeight = 0;
            }
            g.x = penX;
            g.y = penY;
            penX += g.width + kSpacing;
            rowHeight = std::max(rowHeight, g.height);
        }
        font->glyphs[c] = g;
        g_object_unref(layout);
    }
    return penY + rowHeight + kSpacing;
}

// Rounds up to a power of two: 300 becomes 512, and 256 stays 256.
int powerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

}  // namespace

BitmapFont::~BitmapFont() {
    if (page) cairo_surface_destroy(page);
}

// Works in two passes. The page height is unknown until every glyph is placed, so layOut first
// measures on a 1x1 scratch surface, then the real page is created and drawn from the stored
// positions. Pass a font that has no page yet, because the pointer is simply overwritten.
void buildBitmapFont(BitmapFont* font) {
    font->size = kFontPixels;
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* measure = cairo_create(scratch);
    int height = powerOfTwoAtLeast(layOut(measure, font));
    cairo_destroy(measure);
    cairo_surface_destroy(scratch);

    font->page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageWidth, height);
    cairo_t* cr = cairo_create(font->page);
    for (const auto& [c, g] : font->glyphs) {
        if (g.width == 0) continue;
        PangoLayout* layout = glyphLayout(cr, static_cast<char>(c));
        // Undoes the offset so the ink lands kPad inside the glyph's box: with ink.x = 2, xoffset
        // is -2, so for g.x = 100 the layout starts at 102 and its ink at 104.
        drawGlyph(cr, layout, g.x - g.xoffset, g.y - g.yoffset);
        g_object_unref(layout);
    }
    cairo_destroy(cr);
}

bool writeBitmapFont(const std::string& folder) {
    BitmapFont font;
    buildBitmapFont(&font);
    int w = cairo_image_surface_get_width(font.page), h = cairo_image_surface_get_height(font.page);
    std::ofstream out(folder + "/fonts/font.fnt", std::ios::binary | std::ios::trunc);
    out << "info face=\"Liberation Sans\" size=" << font.size << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100"
        << " smooth=1 aa=1 padding=0,0,0,0 spacing=" << kSpacing << "," << kSpacing << " outline=0\n";
    out << "common lineHeight=" << font.lineHeight << " base=" << font.base << " scaleW=" << w << " scaleH=" << h
        << " pages=1 packed=0\n";
    out << "page id=0 file=\"font.png\"\n";
    out << "chars count=" << font.glyphs.size() << "\n";
    for (const auto& [c, g] : font.glyphs) {
        out << "char id=" << c << " x=" << g.x << " y=" << g.y << " width=" << g.width << " height=" << g.height
            << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance
            << " page=0 chnl=15\n";
    }
    // Closing flushes the buffer, so a late write error shows up in the state tested next.
    out.close();
    bool ok = static_cast<bool>(out);
    if (!ok) std::fprintf(stderr, "gridlark-assetgen: cannot write %s/fonts/font.fnt\n", folder.c_str());
    std::string page = folder + "/fonts/font.png";
    // Saving comes before "&& ok" so the page is written even when the text file failed.
    return saveImageFile(font.page, page) && ok;
}

void drawBitmapText(cairo_t* cr, const BitmapFont& font, const std::string& text, double x, double y) {
    double pen = x;
    // Unsigned, so bytes above 127 do not turn into negative keys. Characters without a glyph are
    // skipped and do not advance the pen.
    for (unsigned char c : text) {
        auto it = font.glyphs.find(c);
        if (it == font.glyphs.end()) continue;
        const Glyph& g = it->second;
        if (g.width > 0) {
            cairo_save(cr);
            // The clip limits painting to this glyph's box; without it the whole page, with its
            // neighbouring glyphs, would be painted.
            cairo_rectangle(cr, pen + g.xoffset, y + g.yoffset, g.width, g.height);
            cairo_clip(cr);
            // Shifts the page so that the glyph's corner (g.x, g.y) falls on the corner of the
            // clip box.
            cairo_set_source_surface(cr, font.page, pen + g.xoffset - g.x, y + g.yoffset - g.y);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        pen += g.xadvance;
    }
}

}  // namespace gridlark::assetgen
