// The four table cards of the menu: the computer table and the three online
// tables with their entry fees. The top 16% is left plain for the caption strip.
#include <cmath>
#include <functional>
#include <string>

#include "tools/assetgen/Asset.h"
#include "tools/assetgen/Canvas.h"

namespace gridlark::assetgen {
namespace {

// A tiny dots-and-boxes board: 3 x 2 boxes, some lines drawn, one box won.
void miniBoard(cairo_t* cr, double x, double y, double cell) {
    // (x, y) is the top left dot, not the panel's corner: the panel reaches 0.35 cell beyond the
    // outer dots on each side, hence 3 + 0.7 by 2 + 0.7 cells.
    pathRoundedRect(cr, x - cell * 0.35, y - cell * 0.35, cell * 3.7, cell * 2.7, cell * 0.3);
    setColour(cr, Rgba{0, 0, 0, 0.25});
    cairo_fill(cr);
    // The won box is the middle one of the top row, inset by 0.08 cell so its edges lie under the
    // lines around it.
    cairo_rectangle(cr, x + cell * 1.08, y + cell * 0.08, cell * 0.84, cell * 0.84);
    setColour(cr, hex(0xff80ab));
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, cell * 0.14);
    setColour(cr, hex(0xffee58));
    // A closed loop round the coloured box, so it has the four sides a won box needs. The two
    // separate lines that follow belong to unfinished boxes, and one stroke draws the lot.
    cairo_move_to(cr, x + cell, y); cairo_line_to(cr, x + 2 * cell, y);
    cairo_line_to(cr, x + 2 * cell, y + cell); cairo_line_to(cr, x + cell, y + cell);
    cairo_close_path(cr);
    cairo_move_to(cr, x, y + 2 * cell); cairo_line_to(cr, x + cell, y + 2 * cell);
    cairo_move_to(cr, x + 3 * cell, y); cairo_line_to(cr, x + 3 * cell, y + cell);
    cairo_stroke(cr);
    for (int r = 0; r <= 2; ++r)
        for (int c = 0; c <= 3; ++c) {
            pathCircle(cr, x + c * cell, y + r * cell, cell * 0.13);
            setColour(cr, hex(0xffffff));
            cairo_fill(cr);
        }
}

// Sizes are multiples of s and (cx, cy) lies a little below the middle of the face: the head spans
// from 0.55 s above cy to 0.4 s below it, with the antenna reaching to about 0.9 s above.
void robotHead(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_width(cr, s * 0.06);
    setColour(cr, hex(0xcfd8dc));
    cairo_move_to(cr, cx, cy - s * 0.55);
    cairo_line_to(cr, cx, cy - s * 0.8);
    cairo_stroke(cr);
    pathCircle(cr, cx, cy - s * 0.82, s * 0.08);
    setColour(cr, hex(0xff5252));
    cairo_fill(cr);
    pathRoundedRect(cr, cx - s * 0.55, cy - s * 0.55, s * 1.1, s * 0.95, s * 0.2);
    fillVertical(cr, cy - s * 0.55, cy + s * 0.4, hex(0xeceff1), hex(0x90a4ae));
    // Outlines the same path that fillVertical has just filled, so the path may be cleared only
    // after this call.
    strokeKeep(cr, s * 0.04, hex(0x455a64));
    cairo_new_path(cr);
    for (double dx : {-0.24, 0.24}) {
        pathCircle(cr, cx + s * dx, cy - s * 0.15, s * 0.13);
        setColour(cr, hex(0x00e5ff));
        cairo_fill(cr);
    }
    pathRoundedRect(cr, cx - s * 0.3, cy + s * 0.1, s * 0.6, s * 0.12, s * 0.06);
    setColour(cr, hex(0x455a64));
    cairo_fill(cr);
}

// A round felt table with a wooden rim, seen from the front.
void feltTable(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // Builds an ellipse from a unit circle in a scaled space. The restore comes before the fill,
    // so the path keeps its shape while the gradients use card coordinates. The vertical radius
    // grows by half as much as the horizontal one.
    auto oval = [&](double grow, double dy) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy + dy);
        cairo_scale(cr, rx + grow, ry + grow * 0.5);
        pathCircle(cr, 0, 0, 1);
        cairo_restore(cr);
    };
    // Painted from back to front: the dark underside lowered by 0.35 ry, the rim, then the felt.
    oval(0, ry * 0.35);
    setColour(cr, hex(0x4e2a12));
    cairo_fill(cr);
    oval(0, 0);
    fillVertical(cr, cy - ry, cy + ry, hex(0xa1672f), hex(0x6d3f18));
    cairo_new_path(cr);
    // The felt is smaller by 0.12 rx across and 0.06 rx in height, so ry must be more than 0.06 rx
    // or the scale would reach zero.
    oval(-rx * 0.12, 0);
    fillRadial(cr, cx, cy - ry * 0.2, rx, hex(0x4caf50), hex(0x1b5e20));
    cairo_new_path(cr);
}

void coinStack(cairo_t* cr, double cx, double bottom, double r, int count) {
    for (int i = 0; i < count; ++i) {
        // bottom is the centre of the lowest coin and the others rise by 0.32 r: with bottom 200
        // and r 30 they lie at 200, 190.4 and 180.8. Going upwards lets each coin cover part of
        // the one below.
        double y = bottom - i * r * 0.32;
        cairo_save(cr);
        cairo_translate(cr, cx, y);
        cairo_scale(cr, 1, 0.4);
        pathCircle(cr, 0, 0, r);
        // Undoing the squash before the outline is drawn keeps its width even all round.
        cairo_restore(cr);
        fillVertical(cr, y - r * 0.4, y + r * 0.4, hex(0xfff176), hex(0xd49b00));
        strokeKeep(cr, 1.5, hex(0x8d6200));
        cairo_new_path(cr);
    }
}

void drawTableCard(cairo_t* cr, int w, int h, unsigned colour, const std::string& plaque,
                   const std::function<void(cairo_t*, int, int)>& emblem) {
    Rgba base = hex(colour);
    softShadow(cr, 6, 8, w - 12, h - 12, 22, 5, 0.45);
    pathRoundedRect(cr, 4, 4, w - 8, h - 10, 22);
    fillVertical(cr, 4, h, hex(0xffe082), hex(0xc98a12));
    cairo_new_path(cr);
    pathRoundedRect(cr, 11, 11, w - 22, h - 24, 16);
    fillRadial(cr, w / 2.0, h * 0.45, h * 0.7, shade(base, 0.3), shade(base, -0.35));
    cairo_new_path(cr);
    // The emblem gets the size of the whole card and is not clipped. It has to leave no path
    // behind, or its shape would be filled together with the plaque, which is painted over its
    // lower part.
    emblem(cr, w, h);
    pathRoundedRect(cr, w * 0.12, h * 0.76, w * 0.76, h * 0.15, h * 0.07);
    fillVertical(cr, h * 0.76, h * 0.91, hex(0x3e2723, 0.85), hex(0x1b0f0c, 0.85));
    strokeKeep(cr, 3, hex(0xffd54f));
    cairo_new_path(cr);
    TextStyle style;
    style.size = h * 0.085;
    style.fill = hex(0xffe082);
    // 0.835 h is the middle of the plaque, which runs from 0.76 h to 0.91 h.
    drawTextCentred(cr, plaque, w / 2.0, h * 0.835, style);
}

void computerEmblem(cairo_t* cr, int w, int h) {
    // Three cells of 0.2 w starting at 0.2 w centre the board. The robot comes second because on
    // these cards its chin reaches slightly over the board's dark panel.
    miniBoard(cr, w * 0.2, h * 0.5, w * 0.2);
    robotHead(cr, w * 0.5, h * 0.36, w * 0.3);
}

std::function<void(cairo_t*, int, int)> moneyEmblem(int coins, bool crown) {
    // Captured by value, since the function is called after moneyEmblem has returned.
    return [coins, crown](cairo_t* cr, int w, int h) {
        feltTable(cr, w * 0.5, h * 0.58, w * 0.36, h * 0.1);
        coinStack(cr, w * 0.5, h * 0.56, w * 0.15, coins);
        if (crown) {
            // Follows the height of the stack at 0.048 w per coin, which leaves a small gap
            // between the top coin and the crown. With six coins the middle peak reaches about
            // 0.177 h, just below the plain 16% at the top; a seventh coin would push it into that
            // strip.
            double cx = w * 0.5, top = h * 0.56 - coins * w * 0.15 * 0.32 - w * 0.16;
            cairo_move_to(cr, cx - w * 0.16, top + w * 0.12);
            cairo_line_to(cr, cx - w * 0.16, top);
            cairo_line_to(cr, cx - w * 0.08, top + w * 0.06);
            cairo_line_to(cr, cx, top - w * 0.04);
            cairo_line_to(cr, cx + w * 0.08, top + w * 0.06);
            cairo_line_to(cr, cx + w * 0.16, top);
            cairo_line_to(cr, cx + w * 0.16, top + w * 0.12);
            cairo_close_path(cr);
            fillVertical(cr, top, top + w * 0.12, hex(0xfff59d), hex(0xf9a825));
            strokeKeep(cr, 2, hex(0x8d6200));
            cairo_new_path(cr);
        }
    };
}

// Binds the colour, plaque and emblem into the three-argument form an asset needs. The copies live
// inside the returned function, so nothing refers to the arguments afterwards.
DrawFn card(unsigned colour, std::string plaque, std::function<void(cairo_t*, int, int)> emblem) {
    return [=](cairo_t* cr, int w, int h) { drawTableCard(cr, w, h, colour, plaque, emblem); };
}

}  // namespace

std::vector<ImageAsset> tableArt() {
    // Shared by the four cards: the emblems mix fractions of w and h, so their overlaps and gaps
    // depend on this 110 to 140 ratio.
    const int w = px(110), h = px(140);
    return {
        {"systemTbl.png", w, h, "computer table card: teal, robot over a mini board, \"PLAY NOW\"", card(0x00897b, "PLAY NOW", computerEmblem)},
        {"1000Tbl.png", w, h, "1000-chip table card: green, coin stack on a felt table, \"1000\"", card(0x2e7d32, "1000", moneyEmblem(3, false))},
        {"2000Tbl.png", w, h, "2000-chip table card: blue, taller coin stack on a felt table, \"2000\"", card(0x1565c0, "2000", moneyEmblem(5, false))},
        {"10000Tbl.png", w, h, "10000-chip table card: purple, crowned coin stack on a felt table, \"10000\"", card(0x6a1b9a, "10000", moneyEmblem(6, true))},
    };
}

}  // namespace gridlark::assetgen
