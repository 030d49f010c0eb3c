// The board's pieces: the dot at every grid point, the line bar, and the turn
// clock ring that sweeps around the seat on move.
#include "tools/assetgen/Asset.h"
#include "tools/assetgen/Canvas.h"

namespace gridlark::assetgen {
namespace {

// A round navy stud with a white rim, so it reads on any background.
void drawBoardDot(cairo_t* cr, int w, int h) {
    useUnitSquare(cr, w, h);
    pathCircle(cr, 50, 53, 44);
    setColour(cr, Rgba{0, 0, 0, 0.25});
    cairo_fill(cr);
    pathCircle(cr, 50, 50, 44);
    setColour(cr, hex(0xffffff));
    cairo_fill(cr);
    pathCircle(cr, 50, 50, 34);
    fillRadial(cr, 40, 38, 44, hex(0x4a7bd0), hex(0x14285a));
    cairo_new_path(cr);
    pathCircle(cr, 38, 36, 10);
    setColour(cr, Rgba{1, 1, 1, 0.7});
    cairo_fill(cr);
}

// A white rounded bar (tinted yellow when drawn). The ends are half circles and
// the middle third is flat, so it stretches as a nine-slice image.
void drawLineBar(cairo_t* cr, int w, int h) {
    double r = h / 2.0;
    pathRoundedRect(cr, 1, 1, w - 2, h - 2, r - 1);
    fillVertical(cr, 1, h - 1, hex(0xffffff), hex(0xd8dde6));
    strokeKeep(cr, 2, hex(0x9aa4b5));
    cairo_new_path(cr);
    pathRoundedRect(cr, r * 0.6, h * 0.18, w - r * 1.2, h * 0.22, h * 0.11);
    setColour(cr, Rgba{1, 1, 1, 0.9});
    cairo_fill(cr);
}

// The clip shape of the turn clock: a solid rounded rectangle (only its alpha is used).
void drawProgressStencil(cairo_t* cr, int w, int h) {
    pathRoundedRect(cr, 0, 0, w, h, 18);
    setColour(cr, hex(0x2a3a5a));
    cairo_fill(cr);
}

// The turn clock itself: a glowing green-to-yellow frame with an empty middle,
// so the seat's picture stays visible while the frame sweeps round it.
void drawProgressRing(cairo_t* cr, int w, int h) {
    const double border = 15;
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    pathRoundedRect(cr, 0, 0, w, h, 18);
    pathRoundedRect(cr, border, border, w - 2 * border, h - 2 * border, 8);
    fillVertical(cr, 0, h, hex(0xfff35c), hex(0x38d430));
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    pathRoundedRect(cr, 2, 2, w - 4, h - 4, 16);
    strokeKeep(cr, 3, Rgba{1, 1, 1, 0.8});
    cairo_new_path(cr);
    pathRoundedRect(cr, border - 1, border - 1, w - 2 * border + 2, h - 2 * border + 2, 9);
    strokeKeep(cr, 2, hex(0x1f7a1a));
    cairo_new_path(cr);
}

}  // namespace

std::vector<ImageAsset> boardArt() {
    return {
        {"board_dot.png", 40, 40, "board grid point: navy stud with a white rim", drawBoardDot},
        {"Line7.png", 96, 32, "line between two dots: white rounded bar, nine-slice (caps 32 px each side), tinted yellow once drawn", drawLineBar},
        {"progressbar_bg_img3.png", px(64), px(91), "clip shape of the seat's turn clock (solid rounded rectangle)", drawProgressStencil},
        {"progressbar_inner_img3.png", px(64), px(91), "turn clock: green-to-yellow frame that sweeps round the seat panel", drawProgressRing},
    };
}

}  // namespace gridlark::assetgen
