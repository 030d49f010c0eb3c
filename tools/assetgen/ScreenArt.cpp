// Full-screen backgrounds, the splash, the login board, the alert box and the
// app icon.
#include <cmath>

#include "tools/assetgen/Asset.h"
#include "tools/assetgen/Canvas.h"

namespace gridlark::assetgen {
namespace {

// A faint grid of board dots with a few drawn lines, the game's motif.
void dotPattern(cairo_t* cr, int w, int h, double step, Rgba dot, Rgba line) {
    // The fixed seed gives the same pattern on every run. Unsigned arithmetic wraps by definition,
    // and the result is taken from the upper bits because the low bits of such a generator repeat
    // quickly.
    unsigned seed = 7;
    auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7fff; };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, step * 0.12);
    setColour(cr, line);
    for (double y = step / 2; y < h; y += step)
        for (double x = step / 2; x < w; x += step) {
            // Of the nine values, 0 starts a line to the right and 1 a line downwards, so about
            // two in nine grid points get one.
            unsigned r = next() % 9;
            if (r == 0) { cairo_move_to(cr, x, y); cairo_line_to(cr, x + step, y); }
            if (r == 1) { cairo_move_to(cr, x, y); cairo_line_to(cr, x, y + step); }
        }
    // One stroke for the whole set: translucent lines that meet at a point are blended once and do
    // not brighten where they overlap. It also clears the path before the dots are added.
    cairo_stroke(cr);
    setColour(cr, dot);
    // Same grid as the lines, so the dots sit on their ends. At 1024 x 683 and step 48 that makes
    // 21 columns and 14 rows.
    for (double y = step / 2; y < h; y += step)
        for (double x = step / 2; x < w; x += step) pathCircle(cr, x, y, step * 0.07);
    cairo_fill(cr);
}

void bokeh(cairo_t* cr, int w, int h, Rgba colour) {
    // Centre x, centre y and radius as fractions; the radius is taken from the width so the spots
    // stay round. At 1024 x 683 the last one is centred near (512, 307) with a radius of about
    // 205.
    const double spots[][3] = {{0.1, 0.2, 0.12}, {0.85, 0.15, 0.09}, {0.7, 0.8, 0.14}, {0.2, 0.85, 0.08}, {0.5, 0.45, 0.2}};
    for (const auto& s : spots) {
        pathCircle(cr, s[0] * w, s[1] * h, s[2] * w);
        // Fades to the same colour at zero alpha, so the rim disappears without a change of hue.
        fillRadial(cr, s[0] * w, s[1] * h, s[2] * w, colour, Rgba{colour.r, colour.g, colour.b, 0});
        // The fill helpers leave the path in place; without this the next circle would be added to
        // the old one and both filled.
        cairo_new_path(cr);
    }
}

// Login and profile: a bright sky-blue backdrop.
void drawBackground(cairo_t* cr, int w, int h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, h, hex(0x4fc3f7), hex(0x1565c0));
    cairo_new_path(cr);
    bokeh(cr, w, h, Rgba{1, 1, 1, 0.18});
    dotPattern(cr, w, h, 48, Rgba{1, 1, 1, 0.25}, Rgba{1, 1, 1, 0.12});
}

// Menu, match and search: a deep blue-violet backdrop, calm under the board.
void drawBackground1(cairo_t* cr, int w, int h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, h, hex(0x283593), hex(0x0d1b4a));
    cairo_new_path(cr);
    // The rectangle is needed again because the path was just cleared. This second pass lays a
    // glow over the gradient that fades out at 0.6 of the width.
    cairo_rectangle(cr, 0, 0, w, h);
    fillRadial(cr, w / 2.0, h * 0.45, w * 0.6, hex(0x5c6bc0, 0.5), hex(0x5c6bc0, 0));
    cairo_new_path(cr);
    bokeh(cr, w, h, Rgba{0.6, 0.8, 1, 0.1});
    dotPattern(cr, w, h, 40, Rgba{1, 1, 1, 0.12}, Rgba{1, 0.9, 0.3, 0.08});
}

void logoBoard(cairo_t* cr, double x, double y, double cell) {
    // Fill colours by row and column; 0 marks a box nobody owns, so pure black cannot be used as
    // an owner's colour.
    const unsigned owners[2][4] = {{0xff5c8a, 0, 0x4dd0e1, 0xffb74d}, {0, 0x81c784, 0xff5c8a, 0}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            if (owners[r][c]) {
                pathRoundedRect(cr, x + c * cell + cell * 0.1, y + r * cell + cell * 0.1, cell * 0.8, cell * 0.8, cell * 0.12);
                setColour(cr, hex(owners[r][c]));
                cairo_fill(cr);
            }
    // Drawn over the boxes and under the dots, which hide the crossings.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, cell * 0.12);
    setColour(cr, hex(0xffee58));
    for (int r = 0; r <= 2; ++r) { cairo_move_to(cr, x, y + r * cell); cairo_line_to(cr, x + 4 * cell, y + r * cell); }
    for (int c = 0; c <= 4; ++c) { cairo_move_to(cr, x + c * cell, y); cairo_line_to(cr, x + c * cell, y + 2 * cell); }
    cairo_stroke(cr);
    for (int r = 0; r <= 2; ++r)
        for (int c = 0; c <= 4; ++c) {
            pathCircle(cr, x + c * cell, y + r * cell, cell * 0.13);
            setColour(cr, hex(0xffffff));
            cairo_fill(cr);
        }
}

void drawSplash(cairo_t* cr, int w, int h) {
    drawBackground1(cr, w, h);
    // The board is four cells wide, so starting two cells left of the middle centres it. With
    // cells of 0.13 h it covers 0.52 h to 0.78 h, below both texts.
    logoBoard(cr, w / 2.0 - 2 * h * 0.13, h * 0.52, h * 0.13);
    TextStyle title;
    title.size = h * 0.17;
    title.fill = hex(0xffd54f);
    title.outline = hex(0x4a148c);
    title.outlineWidth = h * 0.012;
    drawTextCentred(cr, "Gridlark", w / 2.0, h * 0.3, title);
    TextStyle subtitle;
    subtitle.size = h * 0.05;
    subtitle.fill = hex(0xffffff);
    drawTextCentred(cr, "dots & boxes", w / 2.0, h * 0.43, subtitle);
}

// The login card: cream board with an orange frame (its texts are black and brown).
void drawLoginBoard(cairo_t* cr, int w, int h) {
    softShadow(cr, 8, 10, w - 16, h - 16, 30, 6, 0.4);
    pathRoundedRect(cr, 6, 6, w - 12, h - 14, 30);
    fillVertical(cr, 6, h, hex(0xffb74d), hex(0xe65100));
    cairo_new_path(cr);
    // Inset by 10 pixels from the orange shape on all four sides, which is what leaves the frame
    // visible; the smaller radius keeps the corners roughly parallel.
    pathRoundedRect(cr, 16, 16, w - 32, h - 34, 22);
    fillVertical(cr, 16, h - 18, hex(0xfffdf3), hex(0xffe9b8));
    cairo_new_path(cr);
}

// The alert box: navy panel with a gold frame and a lighter title band at the top;
// corners within 64 px, the rest stretches.
void drawAlertBox(cairo_t* cr, int w, int h) {
    softShadow(cr, 10, 12, w - 20, h - 22, 36, 8, 0.45);
    pathRoundedRect(cr, 8, 8, w - 16, h - 18, 36);
    fillVertical(cr, 8, h, hex(0xffe082), hex(0xc98a12));
    cairo_new_path(cr);
    // Leaves a gold frame 12 pixels wide on all sides of the navy panel.
    pathRoundedRect(cr, 20, 20, w - 40, h - 42, 26);
    fillVertical(cr, 20, h - 22, hex(0x1e4d8c), hex(0x0b2350));
    cairo_new_path(cr);
    // The band ends at y = 90, inside the 96-pixel cap named in the asset table, so stretching the
    // box does not change its height. Moving it lower would need a larger cap.
    pathRoundedRect(cr, 30, 28, w - 60, 62, 20);
    fillVertical(cr, 28, 90, hex(0x42a5f5), hex(0x1e66b8));
    cairo_new_path(cr);
}

void drawAppIcon(cairo_t* cr, int w, int h) {
    pathRoundedRect(cr, 0, 0, w, h, w * 0.2);
    fillVertical(cr, 0, h, hex(0x3949ab), hex(0x0d1b4a));
    cairo_new_path(cr);
    // Four cells of 0.18 w take 0.72 w, leaving 0.14 w on both sides.
    logoBoard(cr, w * 0.14, h * 0.26, w * 0.18);
    TextStyle style;
    style.size = h * 0.14;
    style.fill = hex(0xffd54f);
    style.outline = hex(0x4a148c);
    style.outlineWidth = h * 0.01;
    drawTextCentred(cr, "Gridlark", w / 2.0, h * 0.84, style);
}

}  // namespace

// Backdrops, splash and icon have fixed pixel sizes, while the two boxes get theirs through px().
// The draw functions receive the size as w and h, but the frames of the boxes use fixed pixel
// widths.
std::vector<ImageAsset> screenArt() {
    return {
        {"background.png", 1024, 683, "login and profile backdrop: sky blue with a faint dots-and-lines pattern", drawBackground},
        {"background1.png", 1024, 683, "menu, match and search backdrop: deep blue-violet with faint board dots", drawBackground1},
        {"splashScreen.png", 1024, 683, "splash: \"Gridlark\" logo over a coloured dots-and-boxes board", drawSplash},
        {"loginboard_img.png", px(220), px(190), "login card: cream board in an orange frame", drawLoginBoard},
        {"Alert-layout.png", px(360), px(240), "alert box: navy panel, gold frame, blue title band; nine-slice (caps 96 px)", drawAlertBox},
        {"icon.png", 512, 512, "app icon: coloured dots-and-boxes board with the name", drawAppIcon},
    };
}

}  // namespace gridlark::assetgen
