// Buttons, bars, ribbons, the on/off switch and the radio choice. Every body is
// a glossy rounded shape whose middle third is flat, so nine-slice stretching
// keeps the corners.
#include <cmath>

#include "tools/assetgen/Asset.h"
#include "tools/assetgen/Canvas.h"

namespace gridlark::assetgen {
namespace {

// Returns a painter instead of painting, with both arguments captured by value because it runs
// after this call has ended. The corner radius is a share of the height, so a button 100 high with
// 0.42 gets corners of 42.
DrawFn glossyButton(unsigned colour, double radiusOfHeight) {
    return [colour, radiusOfHeight](cairo_t* cr, int w, int h) {
        // The shadow box ends at h - 2 and grows by the spread of 2, so it just reaches the bottom
        // edge. The panel ends at h - 4, which leaves the shadow showing below it.
        softShadow(cr, 3, 4, w - 6, h - 6, h * radiusOfHeight, 2, 0.35);
        drawGlossyPanel(cr, 2, 1, w - 4, h - 5, h * radiusOfHeight, hex(colour));
    };
}

// A white arrow pointing left, on a cyan disc.
void drawBackButton(cairo_t* cr, int w, int h) {
    useUnitSquare(cr, w, h);
    // The shadow is the same disc two units lower, so only a thin crescent is left once the disc
    // covers it.
    pathCircle(cr, 50, 52, 46);
    setColour(cr, Rgba{0, 0, 0, 0.3});
    cairo_fill(cr);
    pathCircle(cr, 50, 50, 46);
    fillVertical(cr, 4, 96, hex(0x5fd3ff), hex(0x1577c9));
    strokeKeep(cr, 4, hex(0xffffff));
    // The fill and stroke above keep the disc's path. Without this the arrow's white fill would
    // cover the whole disc too.
    cairo_new_path(cr);
    cairo_move_to(cr, 24, 50);
    cairo_line_to(cr, 50, 26);
    cairo_line_to(cr, 50, 40);
    cairo_line_to(cr, 76, 40);
    cairo_line_to(cr, 76, 60);
    cairo_line_to(cr, 50, 60);
    cairo_line_to(cr, 50, 74);
    cairo_close_path(cr);
    setColour(cr, hex(0xffffff));
    cairo_fill(cr);
}

// The stroke takes in whatever path already exists, so callers clear it first. The half extent is
// measured along each axis: 18 around 50 runs from 32 to 68, and the round caps add half the line
// width beyond that. Cap, width and colour stay set afterwards.
void drawCross(cairo_t* cr, double cx, double cy, double half, double width, Rgba c) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width);
    setColour(cr, c);
    cairo_move_to(cr, cx - half, cy - half);
    cairo_line_to(cr, cx + half, cy + half);
    cairo_move_to(cr, cx + half, cy - half);
    cairo_line_to(cr, cx - half, cy + half);
    cairo_stroke(cr);
}

// A red disc with a white X.
void drawCloseButton(cairo_t* cr, int w, int h) {
    useUnitSquare(cr, w, h);
    pathCircle(cr, 50, 52, 46);
    setColour(cr, Rgba{0, 0, 0, 0.3});
    cairo_fill(cr);
    pathCircle(cr, 50, 50, 46);
    fillVertical(cr, 4, 96, hex(0xff6b6b), hex(0xc0162a));
    strokeKeep(cr, 5, hex(0xffffff));
    // Otherwise drawCross would stroke the disc's edge again, 11 wide.
    cairo_new_path(cr);
    drawCross(cr, 50, 50, 18, 11, hex(0xffffff));
}

// A ribbon banner with folded tails, for titles such as "LOGIN".
DrawFn ribbon(unsigned colour) {
    return [colour](cairo_t* cr, int w, int h) {
        // For w = 300 and h = 100 the tail is 45: the left tail spans 0 to 72 with its notch at
        // 27, and the body spans 45 to 255. Their overlap shows below the body, from 82 to 95, as
        // the fold. The image must be wider than 0.9 of its height for the body to have any width.
        double tail = h * 0.45;
        Rgba base = hex(colour);
        cairo_move_to(cr, 0, h * 0.25);
        cairo_line_to(cr, tail * 1.6, h * 0.25);
        cairo_line_to(cr, tail * 1.6, h * 0.95);
        cairo_line_to(cr, 0, h * 0.95);
        cairo_line_to(cr, tail * 0.6, h * 0.6);
        cairo_close_path(cr);
        cairo_move_to(cr, w, h * 0.25);
        cairo_line_to(cr, w - tail * 1.6, h * 0.25);
        cairo_line_to(cr, w - tail * 1.6, h * 0.95);
        cairo_line_to(cr, w, h * 0.95);
        cairo_line_to(cr, w - tail * 0.6, h * 0.6);
        cairo_close_path(cr);
        // Both tails share one fill, darker than the body so that they look further back. The body
        // comes last to cover their inner ends.
        setColour(cr, shade(base, -0.35));
        cairo_fill(cr);
        drawGlossyPanel(cr, tail, 0, w - 2 * tail, h * 0.82, h * 0.18, base);
    };
}

// The title board of the search screen: a purple plaque with a gold frame and studs.
void drawLabelBoard(cairo_t* cr, int w, int h) {
    softShadow(cr, 6, 8, w - 12, h - 12, 20, 4, 0.4);
    pathRoundedRect(cr, 4, 4, w - 8, h - 10, 22);
    fillVertical(cr, 4, h - 6, hex(0xffe27a), hex(0xc98a12));
    // The frame's path outlives its fill, and the purple would cover the gold if it stayed.
    cairo_new_path(cr);
    // The frame runs from 4 to w - 4 and from 4 to h - 6, so this inset leaves gold 8 wide at the
    // sides and 7 at top and bottom.
    pathRoundedRect(cr, 12, 11, w - 24, h - 24, 15);
    fillVertical(cr, 11, h - 13, hex(0x8e4fd6), hex(0x4b1f8f));
    cairo_new_path(cr);
    pathRoundedRect(cr, 18, 15, w - 36, (h - 24) * 0.4, 10);
    setColour(cr, Rgba{1, 1, 1, 0.15});
    cairo_fill(cr);
    // The list's entries must share one type, hence 22.0 beside the double w - 22.0.
    for (double x : {22.0, w - 22.0}) {
        pathCircle(cr, x, h / 2.0 - 3, 4);
        setColour(cr, hex(0xffe27a));
        cairo_fill(cr);
    }
}

// A pill-shaped switch body: green "ON" (thumb goes right) or grey "OFF" (thumb left).
DrawFn switchBody(unsigned colour, const char* label, bool labelLeft) {
    // Only the label's pointer is captured, so the text must outlive the painter; string literals
    // do.
    return [colour, label, labelLeft](cairo_t* cr, int w, int h) {
        pathRoundedRect(cr, 1, 1, w - 2, h - 2, h / 2.0 - 1);
        // Runs from dark to light, the reverse of the glossy panels, so the body looks sunken.
        fillVertical(cr, 1, h - 1, shade(hex(colour), -0.2), shade(hex(colour), 0.15));
        strokeKeep(cr, 2, shade(hex(colour), -0.45));
        // Text is added to the current path, so a leftover pill would be outlined and filled along
        // with the letters.
        cairo_new_path(cr);
        TextStyle style;
        style.size = h * 0.42;
        style.outline = Rgba{0, 0, 0, 0.35};
        style.outlineWidth = 1.5;
        double cx = labelLeft ? w * 0.32 : w * 0.68;
        drawTextCentred(cr, label, cx, h / 2.0, style);
    };
}

// The mask of the switch: the pill shape in solid colour (only its alpha matters).
void drawSwitchMask(cairo_t* cr, int w, int h) {
    // Same outline as in switchBody; change both together or the edges stop matching.
    pathRoundedRect(cr, 1, 1, w - 2, h - 2, h / 2.0 - 1);
    setColour(cr, hex(0xe53935));
    cairo_fill(cr);
}

void drawSwitchThumb(cairo_t* cr, int w, int h) {
    useUnitSquare(cr, w, h);
    pathCircle(cr, 50, 53, 44);
    setColour(cr, Rgba{0, 0, 0, 0.3});
    cairo_fill(cr);
    pathCircle(cr, 50, 50, 44);
    fillVertical(cr, 6, 94, hex(0xffffff), hex(0xd5dae3));
    strokeKeep(cr, 3, hex(0x9aa4b5));
}

void drawRadioRing(cairo_t* cr, int w, int h) {
    useUnitSquare(cr, w, h);
    pathCircle(cr, 50, 50, 44);
    fillVertical(cr, 6, 94, hex(0xffffff), hex(0xe4e8ef));
    // The line straddles radius 44 and covers 40 to 48, so it stays within the 100 unit square.
    strokeKeep(cr, 8, hex(0xe1a400));
    cairo_new_path(cr);
}

// Relies on drawRadioRing to set the unit square and to leave the path empty. The dot's radius of
// 24 leaves a white gap of 16 before the ring's inner edge at 40.
void drawRadioChosen(cairo_t* cr, int w, int h) {
    drawRadioRing(cr, w, h);
    pathCircle(cr, 50, 50, 24);
    fillRadial(cr, 44, 42, 30, hex(0x7ee05c), hex(0x2e9b1b));
    cairo_new_path(cr);
    pathCircle(cr, 43, 42, 7);
    setColour(cr, Rgba{1, 1, 1, 0.7});
    cairo_fill(cr);
}

}  // namespace

// Building the list paints nothing: glossyButton, ribbon and switchBody are called here but only
// return painters, while the fixed designs are passed by name.
std::vector<ImageAsset> buttonArt() {
    return {
        {"btn_bg_img.png", px(100), px(30), "general button: glossy orange pill (header, Cancel, SEND, chat phrases, Play); nine-slice", glossyButton(0xf7931e, 0.42)},
        {"btn_bg_chip.png", px(110), px(32), "FREE CHIPS / DAILY BONUS button and the wheel's CURRENT WIN strip: glossy green pill", glossyButton(0x2fb24c, 0.42)},
        {"red_btn_bg.png", px(30), px(30), "icon button body: glossy red rounded square (settings, leaderboard, share, close)", glossyButton(0xe53935, 0.3)},
        {"blue_btn_img.png", px(180), px(34), "\"Login with Facebook\" button: glossy Facebook blue", glossyButton(0x3b5998, 0.3)},
        {"guest_login_bg.png", px(180), px(34), "\"Login with Guest\" button: glossy orange", glossyButton(0xf57c00, 0.3)},
        {"ok_button_bg.png", px(80), px(28), "OK button of alerts: glossy green (titles black or white)", glossyButton(0x5cb83a, 0.4)},
        {"btn-player-top1.png", px(48), px(12), "seat panel name bar: cream-yellow bar (name titles are red or brown)", glossyButton(0xffe9a8, 0.35)},
        {"btn-player-bottom1.png", px(48), px(12), "seat panel chips bar: golden bar (the chips title is brown)", glossyButton(0xffc23d, 0.35)},
        {"back_btn_img.png", px(22), px(22), "back button: white arrow pointing left on a cyan disc", drawBackButton},
        {"btn_close_img.png", px(20), px(20), "close button of the settings panel: white X on a red disc", drawCloseButton},
        {"login_yellow_bg.png", px(110), px(30), "ribbon behind the white \"LOGIN\" heading: deep amber ribbon", ribbon(0xe67700)},
        {"tbl_yellow_bg.png", px(90), px(16), "strip for the white table captions: deep amber ribbon", ribbon(0xe06c00)},
        {"MultiPlayerLabelBoard.png", px(200), px(40), "title board of the search screen: purple plaque in a gold frame", drawLabelBoard},
        {"switch_red1.png", px(50), px(22), "on/off switch mask (pill shape)", drawSwitchMask},
        {"switch_green1.png", px(50), px(22), "on/off switch, on: green pill with \"ON\" at the left", switchBody(0x34c759, "ON", true)},
        {"switch_gray1.png", px(50), px(22), "on/off switch, off: grey pill with \"OFF\" at the right", switchBody(0x8e8e93, "OFF", false)},
        {"switch_white.png", px(22), px(22), "on/off switch thumb: white knob", drawSwitchThumb},
        {"blankradio.png", px(24), px(24), "radio choice, empty: white disc with a gold ring", drawRadioRing},
        {"radio1.png", px(24), px(24), "radio choice marker: the ring with a green dot", drawRadioChosen},
    };
}

}  // namespace gridlark::assetgen
