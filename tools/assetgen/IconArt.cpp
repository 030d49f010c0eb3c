// Coins, the 1000 chip, white glyph icons for the red icon buttons, the chat
// pieces and the no-internet picture. Icons are drawn in a 0..100 square.
#include <cmath>

#include "tools/assetgen/Asset.h"
#include "tools/assetgen/Canvas.h"

namespace gridlark::assetgen {
namespace {

// Shared base of both coins. It expects useUnitSquare to have been applied, and ends with an empty
// path so the caller can start its own shape at once.
void coinBody(cairo_t* cr) {
    // A darker disc 4 units lower shows as a crescent under the face and gives the coin its
    // thickness.
    pathCircle(cr, 50, 54, 44);
    setColour(cr, hex(0xa86b00));
    cairo_fill(cr);
    pathCircle(cr, 50, 50, 44);
    fillRadial(cr, 40, 36, 56, hex(0xfff6a8), hex(0xe6a700));
    strokeKeep(cr, 3, hex(0xa86b00));
    // fillRadial and strokeKeep keep the path; without clearing it, the outer circle would be
    // stroked again together with the inner ring.
    cairo_new_path(cr);
    pathCircle(cr, 50, 50, 33);
    strokeKeep(cr, 3, hex(0xc98600));
    cairo_new_path(cr);
}

void drawGoldCoin(cairo_t* cr, int w, int h) {
    useUnitSquare(cr, w, h);
    coinBody(cr);
    pathStar(cr, 50, 50, 22, 9.5, 5, 0);
    fillVertical(cr, 28, 72, hex(0xfffbe0), hex(0xf2b600));
    strokeKeep(cr, 2, hex(0xa86b00));
}

void drawDollarCoin(cairo_t* cr, int w, int h) {
    useUnitSquare(cr, w, h);
    coinBody(cr);
    TextStyle style;
    style.size = 46;
    style.fill = hex(0xfff3b0);
    style.outline = hex(0xa86b00);
    style.outlineWidth = 2.5;
    drawTextCentred(cr, "$", 50, 50, style);
}

// A red casino chip with white edge marks and "1000" in the middle.
// A red casino chip marked with a table's entry fee.
void drawFeeChip(cairo_t* cr, int w, int h, const char* fee, double textSize) {
    useUnitSquare(cr, w, h);
    pathCircle(cr, 50, 53, 46);
    setColour(cr, Rgba{0, 0, 0, 0.3});
    cairo_fill(cr);
    pathCircle(cr, 50, 50, 46);
    fillRadial(cr, 42, 38, 60, hex(0xff6b6b), hex(0xb71c1c));
    cairo_new_path(cr);
    cairo_set_line_width(cr, 9);
    setColour(cr, hex(0xffffff));
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        cairo_arc(cr, 50, 50, 41, a - 0.15, a + 0.15);
        cairo_new_sub_path(cr);
    }
    cairo_stroke(cr);
    pathCircle(cr, 50, 50, 30);
    setColour(cr, hex(0xfff8e1));
    cairo_fill_preserve(cr);
    strokeKeep(cr, 2.5, hex(0xb71c1c));
    cairo_new_path(cr);
    TextStyle style;
    style.size = textSize;
    style.fill = hex(0xc62828);
    drawTextCentred(cr, fee, 50, 50, style);
}

void drawThousandChip(cairo_t* cr, int w, int h) { drawFeeChip(cr, w, h, "1000", 21); }
void drawTwoThousandChip(cairo_t* cr, int w, int h) { drawFeeChip(cr, w, h, "2000", 21); }
void drawTenThousandChip(cairo_t* cr, int w, int h) { drawFeeChip(cr, w, h, "10000", 17); }

// Takes the current path and consumes it. The fill obeys the fill rule in force, which drawGear
// and drawCup use to cut holes.
void whiteGlyph(cairo_t* cr) {
    // White fill with a thin dark edge so the glyph reads on any button colour.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Stroked before the fill, so the white hides the inner half and about 3 units of dark edge
    // remain outside.
    strokeKeep(cr, 6, Rgba{0, 0, 0, 0.25});
    setColour(cr, hex(0xffffff));
    cairo_fill(cr);
}

void drawCancel(cairo_t* cr, int w, int h) {
    useUnitSquare(cr, w, h);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The same cross twice: 24 units of translucent black under 17 of white leaves a 3.5 unit
    // edge.
    for (auto [width, colour] : {std::pair{24.0, Rgba{0, 0, 0, 0.25}}, std::pair{17.0, Rgba{1, 1, 1, 1}}}) {
        cairo_set_line_width(cr, width);
        setColour(cr, colour);
        // Both bars go into one stroke, so the translucent black is not laid down twice where they
        // cross.
        cairo_move_to(cr, 24, 24); cairo_line_to(cr, 76, 76);
        cairo_move_to(cr, 76, 24); cairo_line_to(cr, 24, 76);
        cairo_stroke(cr);
    }
}

void drawGear(cairo_t* cr, int w, int h) {
    useUnitSquare(cr, w, h);
    // With the even-odd rule the circle added after the teeth becomes a hole in the gear.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    const int teeth = 8;
    // Four points per tooth, 11.25 degrees apart: points 0 and 1 lie at radius 44, points 2 and 3
    // at 33, then the pattern repeats.
    for (int i = 0; i < teeth * 4; ++i) {
        double a = i * 2 * M_PI / (teeth * 4);
        double r = (i % 4 < 2) ? 44 : 33;
        // The path is empty at first, so the first cairo_line_to acts as a move and no separate
        // start point is needed.
        cairo_line_to(cr, 50 + r * std::cos(a), 50 + r * std::sin(a));
    }
    cairo_close_path(cr);
    pathCircle(cr, 50, 50, 14);
    whiteGlyph(cr);
}

void drawCup(cairo_t* cr, int w, int h) {
    useUnitSquare(cr, w, h);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // Handles.
    cairo_arc(cr, 24, 34, 15, M_PI * 0.5, M_PI * 1.5);
    // Runs back along the inner radius in the opposite direction, so closing the path gives a band
    // 15 - 8 = 7 units thick.
    cairo_arc_negative(cr, 24, 34, 8, M_PI * 1.5, M_PI * 0.5);
    cairo_close_path(cr);
    // Keeps the second handle from being joined to the first by a line.
    cairo_new_sub_path(cr);
    // Mirror image of the left handle: going from 90 down to -90 degrees passes through 0, so the
    // arc bulges to the right.
    cairo_arc_negative(cr, 76, 34, 15, M_PI * 0.5, -M_PI * 0.5);
    cairo_arc(cr, 76, 34, 8, -M_PI * 0.5, M_PI * 0.5);
    cairo_close_path(cr);
    whiteGlyph(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Bowl, stem and base.
    cairo_move_to(cr, 22, 14);
    cairo_line_to(cr, 78, 14);
    // The outline is symmetric about x = 50 (78 pairs with 22, 66 with 34, 56 with 44), so a
    // change to one side needs its counterpart in the second curve.
    cairo_curve_to(cr, 78, 48, 66, 60, 56, 62);
    cairo_line_to(cr, 56, 74);
    cairo_line_to(cr, 68, 80);
    cairo_line_to(cr, 68, 90);
    cairo_line_to(cr, 32, 90);
    cairo_line_to(cr, 32, 80);
    cairo_line_to(cr, 44, 74);
    cairo_line_to(cr, 44, 62);
    cairo_curve_to(cr, 34, 60, 22, 48, 22, 14);
    cairo_close_path(cr);
    whiteGlyph(cr);
    pathStar(cr, 50, 34, 11, 4.6, 5, 0);
    setColour(cr, hex(0xe53935));
    cairo_fill(cr);
}

void drawShare(cairo_t* cr, int w, int h) {
    useUnitSquare(cr, w, h);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The connecting line goes first, so the dots drawn afterwards cover its ends.
    for (auto [width, colour] : {std::pair{14.0, Rgba{0, 0, 0, 0.25}}, std::pair{8.0, Rgba{1, 1, 1, 1}}}) {
        cairo_set_line_width(cr, width);
        setColour(cr, colour);
        cairo_move_to(cr, 72, 24); cairo_line_to(cr, 28, 50); cairo_line_to(cr, 72, 76);
        cairo_stroke(cr);
    }
    for (auto [x, y] : {std::pair{72.0, 24.0}, std::pair{28.0, 50.0}, std::pair{72.0, 76.0}}) {
        pathCircle(cr, x, y, 15);
        whiteGlyph(cr);
    }
}

// A yellow pencil with a pink eraser, tilted.
void drawPencil(cairo_t* cr, int w, int h) {
    useUnitSquare(cr, w, h);
    // Moves the origin to the centre and turns by 45 degrees, so the pencil can be drawn upright
    // around x = 0, from -40 at the eraser to 42 at the tip. The tip ends up at the lower left,
    // near (20, 80).
    cairo_translate(cr, 50, 50);
    cairo_rotate(cr, M_PI / 4);
    cairo_rectangle(cr, -11, -40, 22, 14);
    setColour(cr, hex(0xff8fab));
    cairo_fill(cr);
    // Starts 2 units inside the eraser, which ends at -26, so no gap shows between them.
    cairo_rectangle(cr, -11, -28, 22, 6);
    setColour(cr, hex(0xb0bec5));
    cairo_fill(cr);
    cairo_rectangle(cr, -11, -22, 22, 42);
    fillVertical(cr, -22, 20, hex(0xffd54f), hex(0xf9a825));
    cairo_new_path(cr);
    cairo_move_to(cr, -11, 20); cairo_line_to(cr, 11, 20); cairo_line_to(cr, 0, 42);
    cairo_close_path(cr);
    setColour(cr, hex(0xf5deb3));
    cairo_fill(cr);
    // The lead repeats the wood's tip exactly: the wood narrows from half-width 11 at y = 20 to 0
    // at 42, which is 4 at y = 34.
    cairo_move_to(cr, -4, 34); cairo_line_to(cr, 4, 34); cairo_line_to(cr, 0, 42);
    cairo_close_path(cr);
    setColour(cr, hex(0x37474f));
    cairo_fill(cr);
    cairo_rectangle(cr, -11, -40, 22, 82);
    cairo_new_path(cr);
}

// Builds the outline clockwise from the top right; cairo_arc adds the straight sides between
// corners by itself. The tail interrupts the bottom edge, so tailX must leave room for both
// corners: at least x + r, and at most x + w - 1.9 * r. The tail reaches 1.1 * r below y + h,
// which the caller must allow for. With r = 12, tailX = 38 and a bottom at 62, its tip is at
// (33.2, 75.2).
void speechBubblePath(cairo_t* cr, double x, double y, double w, double h, double r, double tailX) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_line_to(cr, tailX + r * 0.9, y + h);
    cairo_line_to(cr, tailX - r * 0.4, y + h + r * 1.1);
    cairo_line_to(cr, tailX, y + h);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Red disc with a white speech bubble holding three dots.
void drawChatButton(cairo_t* cr, int w, int h) {
    useUnitSquare(cr, w, h);
    pathCircle(cr, 50, 52, 46);
    setColour(cr, Rgba{0, 0, 0, 0.3});
    cairo_fill(cr);
    pathCircle(cr, 50, 50, 46);
    fillVertical(cr, 4, 96, hex(0xff7a7a), hex(0xc62828));
    strokeKeep(cr, 4, hex(0xffffff));
    cairo_new_path(cr);
    speechBubblePath(cr, 22, 26, 56, 36, 12, 38);
    setColour(cr, hex(0xffffff));
    cairo_fill(cr);
    for (double x : {38.0, 50.0, 62.0}) {
        pathCircle(cr, x, 44, 4.5);
        setColour(cr, hex(0xc62828));
        cairo_fill(cr);
    }
}

// White speech bubble with its tail at the lower left; stretchable middle.
void drawChatBubble(cairo_t* cr, int w, int h) {
    // Drawn in pixels rather than the unit square, so the corners stay round at this shape. At h =
    // 64 the tail reserves 14.08 px and the body ends at 47.92; the tip at 61.12 still fits. The
    // tail spans x = 21.2 to 36.8, inside the 40 px left cap, so stretching the middle does not
    // distort it.
    double tail = h * 0.22;
    speechBubblePath(cr, 2, 2, w - 4, h - 4 - tail, 12, 26);
    setColour(cr, hex(0xffffff));
    cairo_fill_preserve(cr);
    strokeKeep(cr, 2.5, hex(0x5c6b80));
    cairo_new_path(cr);
}

// The chat input's field: a dark rounded well with a cyan border (the text is white).
void drawChatField(cairo_t* cr, int w, int h) {
    // The 2 px inset leaves room for the outer half, 1.5 px, of the border stroke.
    pathRoundedRect(cr, 2, 2, w - 4, h - 4, h * 0.4);
    fillVertical(cr, 2, h - 2, hex(0x081a33, 0.95), hex(0x14345e, 0.95));
    strokeKeep(cr, 3, hex(0x2eb1f2));
    cairo_new_path(cr);
}

// A Wi-Fi fan with a red "no" sign across it.
void drawNoInternet(cairo_t* cr, int w, int h) {
    // The drawing uses its own 125 by 100 space, the same proportions as the size listed in
    // iconArt, so circles stay round.
    cairo_scale(cr, w / 125.0, h / 100.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 9);
    setColour(cr, hex(0xdfe9f5));
    for (double r : {20.0, 38.0, 56.0}) {
        // Y points down, so 225 to 315 degrees is a quarter circle opening upwards; all three arcs
        // share the centre of the dot.
        cairo_arc(cr, 62.5, 82, r, M_PI * 1.25, M_PI * 1.75);
        cairo_stroke(cr);
    }
    pathCircle(cr, 62.5, 82, 7);
    cairo_fill(cr);
    pathCircle(cr, 95, 70, 22);
    setColour(cr, hex(0xffffff));
    cairo_fill_preserve(cr);
    strokeKeep(cr, 6, hex(0xe53935));
    cairo_new_path(cr);
    // The slash sets no colour or width of its own and takes whatever strokeKeep leaves in the
    // context. Its ends lie 21.2 units from the sign's centre, inside the ring's radius of 22.
    cairo_move_to(cr, 80, 55);
    cairo_line_to(cr, 110, 85);
    cairo_stroke(cr);
}

}  // namespace

std::vector<ImageAsset> iconArt() {
    return {
        {"coin_gold.png", 48, 48, "gold coin with a star (chips displays)", drawGoldCoin},
        {"icon-coin.png", 48, 48, "gold coin with a dollar sign (pot coin and winner fireworks)", drawDollarCoin},
        {"1000.png", px(40), px(40), "red casino chip marked 1000 (entry fee flying to the pot)", drawThousandChip},
        {"2000.png", px(40), px(40), "red casino chip marked 2000 (the 2000 table's fee)", drawTwoThousandChip},
        {"10000.png", px(40), px(40), "red casino chip marked 10000 (the 10000 table's fee)", drawTenThousandChip},
        {"cancel.png", 40, 40, "white X icon for close buttons", drawCancel},
        {"white_setting.png", 44, 44, "white gear icon (settings)", drawGear},
        {"white_cup.png", 44, 44, "white trophy cup with a red star (leaderboard)", drawCup},
        {"share-48.png", 48, 48, "white share icon: three joined dots", drawShare},
        {"edit-2.png", 44, 44, "yellow pencil (edit the name)", drawPencil},
        {"red_chat_img.png", px(30), px(30), "chat button: white speech bubble on a red disc", drawChatButton},
        {"Chat-icon.png", 96, 64, "chat bubble: white speech bubble, tail lower left; nine-slice (caps: left 40, right 16, top 16, bottom 30 px)", drawChatBubble},
        {"text_chat1.png", px(180), px(32), "chat input field: dark rounded well with a cyan border", drawChatField},
        {"no-internet.png", px(100), px(80), "no connection: Wi-Fi fan with a red no-sign", drawNoInternet},
    };
}

}  // namespace gridlark::assetgen
