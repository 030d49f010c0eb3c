// The daily wheel: the prize disc, the ring of lights, the stand, the pointer,
// the SPIN hub and the small wheel icon of the DAILY BONUS button.
#include <cmath>
#include <string>

#include "tools/assetgen/Asset.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/WheelGeometry.h"

namespace gridlark::assetgen {
namespace {

// Used in rotation by i % 6. With 18 segments the last gets colour 5 and the first colour 0, so
// neighbours differ at the join too; a count of 6n + 1 would put two equal colours side by side.
constexpr unsigned kSegmentColours[] = {0xe53935, 0xfb8c00, 0xfdd835, 0x43a047, 0x1e88e5, 0x8e24aa};

double radians(double degrees) { return degrees * M_PI / 180.0; }

// Cairo measures angles from 3 o'clock; the wheel's layout is from 12 o'clock.
double cairoAngle(double degreesFromTop) { return radians(degreesFromTop - 90.0); }

void drawSegment(cairo_t* cr, double cx, double cy, double radius, int i) {
    // The centre is in degrees clockwise from the top. With segments of 20 degrees, a centre of 20
    // spans 10 to 30, which cairoAngle turns into -80 to -60.
    double centre = segmentCentreInPicture(i);
    double from = cairoAngle(centre - kSegmentDegrees / 2), to = cairoAngle(centre + kSegmentDegrees / 2);
    // Starting at the hub makes the arc a wedge: cairo joins the current point to the arc's start,
    // and closing the path adds the other side.
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, radius, from, to);
    cairo_close_path(cr);
    Rgba base = hex(kSegmentColours[i % 6]);
    fillRadial(cr, cx, cy, radius, shade(base, 0.35), shade(base, -0.1));
    strokeKeep(cr, 2, hex(0xffffff, 0.9));
    cairo_new_path(cr);
}

// The amount runs along the segment's radius, reading outwards.
void drawPrize(cairo_t* cr, double cx, double cy, double radius, int i) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Points the x axis outwards along the middle of the segment, so text placed at (0.62 radius,
    // 0) is centred on it. Amounts on the left half therefore appear upside down until the wheel
    // turns.
    cairo_rotate(cr, cairoAngle(segmentCentreInPicture(i)));
    TextStyle style;
    style.size = radius * 0.135;
    style.outline = Rgba{0.15, 0.05, 0.2, 0.85};
    style.outlineWidth = radius * 0.018;
    drawTextCentred(cr, std::to_string(kWheelPrizes[i]), radius * 0.62, 0, style);
    cairo_restore(cr);
}

void drawPrizeWheel(cairo_t* cr, int w, int h) {
    // The wheel is centred in its picture so that it can be turned about the image's middle
    // without wobbling. The radius comes from the width, which suits a square image, and stops one
    // pixel short of the edge.
    double cx = w / 2.0, cy = h / 2.0, radius = w / 2.0 - 1;
    pathCircle(cr, cx, cy, radius);
    setColour(cr, hex(0x5b1a7a));
    cairo_fill(cr);
    // Segments stop 3 pixels inside the disc, leaving a purple rim. The amounts have their own
    // loop so that no later segment or its white outline can paint over them.
    for (int i = 0; i < kWheelSegments; ++i) drawSegment(cr, cx, cy, radius - 3, i);
    for (int i = 0; i < kWheelSegments; ++i) drawPrize(cr, cx, cy, radius, i);
    // Covers the point where the wedges meet.
    pathCircle(cr, cx, cy, radius * 0.3);
    fillRadial(cr, cx, cy, radius * 0.3, hex(0xfff3b0), hex(0xe0a800));
    cairo_new_path(cr);
}

// Gold band with alternating white and yellow bulbs; the middle is empty.
void drawWheelRing(cairo_t* cr, int w, int h) {
    double cx = w / 2.0, cy = h / 2.0, outer = w / 2.0 - 2, inner = outer * 0.86;
    // With the even-odd rule the inner circle cuts a hole in the outer one; under the winding rule
    // two circles drawn in the same direction would fill the middle. The rule stays set on the
    // context, so it is put back afterwards.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    pathCircle(cr, cx, cy, outer);
    pathCircle(cr, cx, cy, inner);
    fillRadial(cr, cx, cy, outer, hex(0xffe066), hex(0xc77d00));
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    pathCircle(cr, cx, cy, outer);
    strokeKeep(cr, 3, hex(0x7a4300));
    cairo_new_path(cr);
    pathCircle(cr, cx, cy, inner);
    strokeKeep(cr, 3, hex(0x7a4300));
    cairo_new_path(cr);
    // The band is 0.14 of the outer radius wide. For outer = 238 that gives about 33.3 pixels, a
    // bulb of 9.3 and a glow of 14.9, which still fits within the half width of 16.7.
    double mid = (outer + inner) / 2, bulb = (outer - inner) * 0.28;
    for (int i = 0; i < kWheelSegments; ++i) {
        // One bulb per segment, starting at 12 o'clock. The two colours alternate without a break
        // at the join because the number of segments is even.
        double a = cairoAngle(i * kSegmentDegrees);
        double x = cx + mid * std::cos(a), y = cy + mid * std::sin(a);
        Rgba glow = i % 2 == 0 ? hex(0xffffff) : hex(0xfff59d);
        pathCircle(cr, x, y, bulb * 1.6);
        setColour(cr, Rgba{glow.r, glow.g, glow.b, 0.35});
        cairo_fill(cr);
        pathCircle(cr, x, y, bulb);
        fillRadial(cr, x - bulb * 0.3, y - bulb * 0.3, bulb, hex(0xffffff), glow);
        cairo_new_path(cr);
    }
}

// An A-frame stand with a base plank; its top hides behind the wheel.
void drawWheelStand(cairo_t* cr, int w, int h) {
    double top = h * 0.05, base = h * 0.9;
    Rgba wood = hex(0x6a1b9a);
    cairo_move_to(cr, w * 0.46, top);
    cairo_line_to(cr, w * 0.54, top);
    cairo_line_to(cr, w * 0.86, base);
    cairo_line_to(cr, w * 0.72, base);
    // The notch between the legs; the outline goes down the right leg, up to here and down the
    // left one.
    cairo_line_to(cr, w * 0.5, top + h * 0.2);
    cairo_line_to(cr, w * 0.28, base);
    cairo_line_to(cr, w * 0.14, base);
    cairo_close_path(cr);
    fillVertical(cr, top, base, shade(wood, 0.25), shade(wood, -0.2));
    strokeKeep(cr, 3, hex(0x3a0d57));
    cairo_new_path(cr);
    // Drawn after the legs to cover their feet. It starts 4 pixels above base but is h - base
    // high, so it ends 4 pixels above the picture's edge and leaves room for the outline.
    pathRoundedRect(cr, w * 0.06, base - 4, w * 0.88, h - base, 10);
    fillVertical(cr, base, h, hex(0xffd54f), hex(0xc68400));
    strokeKeep(cr, 3, hex(0x7a4300));
    cairo_new_path(cr);
}

// A red pointer with a gold rim, its tip at the bottom pointing into the wheel.
void drawSpinArrow(cairo_t* cr, int w, int h) {
    double cx = w / 2.0, r = w * 0.42;
    cairo_move_to(cr, cx, h - 2);
    cairo_line_to(cr, cx - r, r + 2);
    // The end angle is less than the start, so cairo adds a full turn and sweeps from the left
    // over the top to the right, forming the round head. Closing the path then runs back to the
    // tip.
    cairo_arc(cr, cx, r + 2, r, M_PI, 0);
    cairo_close_path(cr);
    fillVertical(cr, 0, h, hex(0xff5252), hex(0xa30000));
    strokeKeep(cr, 4, hex(0xffd54f));
    cairo_new_path(cr);
    pathCircle(cr, cx, r + 2, r * 0.35);
    fillRadial(cr, cx - 3, r - 1, r * 0.35, hex(0xffffff), hex(0xffd54f));
    cairo_new_path(cr);
}

void drawSpinButton(cairo_t* cr, int w, int h) {
    // From here on coordinates, text size and line widths are in a 100 x 100 space, whatever the
    // pixel size.
    useUnitSquare(cr, w, h);
    // The shadow is the rim's circle moved down by 2; its lowest point at 99 still fits in the
    // square.
    pathCircle(cr, 50, 52, 47);
    setColour(cr, Rgba{0, 0, 0, 0.35});
    cairo_fill(cr);
    pathCircle(cr, 50, 50, 47);
    fillRadial(cr, 50, 40, 55, hex(0xfff3b0), hex(0xd48a00));
    cairo_new_path(cr);
    pathCircle(cr, 50, 50, 38);
    fillRadial(cr, 42, 36, 46, hex(0xff6f61), hex(0xb3001b));
    strokeKeep(cr, 2, hex(0xffffff));
    cairo_new_path(cr);
    TextStyle style;
    style.size = 22;
    style.outline = hex(0x5a0010);
    style.outlineWidth = 1.6;
    drawTextCentred(cr, "SPIN", 50, 50, style);
}

void drawWheelIcon(cairo_t* cr, int w, int h) {
    useUnitSquare(cr, w, h);
    pathCircle(cr, 50, 50, 46);
    setColour(cr, hex(0xffd54f));
    cairo_fill(cr);
    // Eight wedges of 45 degrees instead of the real wheel's 18, which would be too fine at this
    // size. The angles start at 3 o'clock, and the colours run 0 to 5, 0, 1, so the last differs
    // from the first.
    for (int i = 0; i < 8; ++i) {
        cairo_move_to(cr, 50, 50);
        cairo_arc(cr, 50, 50, 40, radians(i * 45.0), radians(i * 45.0 + 45));
        cairo_close_path(cr);
        setColour(cr, hex(kSegmentColours[i % 6]));
        cairo_fill(cr);
    }
    pathCircle(cr, 50, 50, 12);
    setColour(cr, hex(0xffffff));
    cairo_fill(cr);
    // The pointer goes on last: its tip at y = 20 reaches past the wedges' upper edge at y = 10.
    cairo_move_to(cr, 40, 0);
    cairo_line_to(cr, 60, 0);
    cairo_line_to(cr, 50, 20);
    cairo_close_path(cr);
    setColour(cr, hex(0xd50000));
    cairo_fill(cr);
}

}  // namespace

// The preview code loads these six pictures by name, so a renamed file has to be changed there
// too. The hole of the ring has about 0.94 of the wheel's radius, so the ring must be drawn over
// the wheel to hide its rim.
std::vector<ImageAsset> wheelArt() {
    return {
        {"wheel2.png", px(220), px(220), "daily prize wheel: 18 coloured segments with their amounts (layout in WheelGeometry.h)", drawPrizeWheel},
        {"wheel_ring.png", px(240), px(240), "gold ring of lights round the wheel (transparent middle)", drawWheelRing},
        {"wheel_stand.png", px(170), px(150), "purple A-frame stand with a gold base under the wheel", drawWheelStand},
        {"spinArrow.png", px(30), px(40), "red pointer at 12 o'clock, tip pointing down into the wheel", drawSpinArrow},
        {"spin_btn.png", px(60), px(60), "red \"SPIN\" hub button in a gold rim", drawSpinButton},
        {"wheel_45.png", px(22), px(22), "small colourful wheel icon for DAILY BONUS", drawWheelIcon},
    };
}

}  // namespace gridlark::assetgen
