// Two small mock-ups for the contact sheet that put the pieces together the way
// the scenes do, so a reviewer can check that they fit: the spin layer with the
// wheel turned by a known angle, and a corner of the board.
#include "tools/assetgen/Preview.h"

#include <cmath>
#include <string>

#include "tools/assetgen/Asset.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/WheelGeometry.h"

namespace gridlark::assetgen {
namespace {

// Design points (origin bottom left, 480 x 320) to preview pixels.
struct Stage {
    // Borrowed from the caller and not destroyed here; place and line wrap their transforms in a
    // save and restore so the next draw starts from the same state.
    cairo_t* cr;
    std::string folder;
    double scale;   // preview pixels per design point
    // Used to flip y, because design y runs up and cairo's runs down: with height 320 and scale 2,
    // y = 300 lands 40 pixels below the top edge.
    double height;  // design height
};

// The caller owns the returned surface and has to destroy it. When the file cannot be read, cairo
// hands back an error surface, not null.
cairo_surface_t* load(const Stage& s, const std::string& file) {
    return cairo_image_surface_create_from_png((s.folder + "/" + file).c_str());
}

// Draws an image centred at design point (x, y), scaled and turned clockwise by degrees.
void place(const Stage& s, const std::string& file, double x, double y, double sx = 1, double sy = 1, double degrees = 0) {
    cairo_surface_t* image = load(s, file);
    double w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    cairo_save(s.cr);
    // The transforms reach the image in reverse order: it is scaled, then turned, then moved. That
    // keeps the turn about the image's own centre and leaves (x, y) unaffected by sx and sy.
    cairo_translate(s.cr, x * s.scale, (s.height - y) * s.scale);
    cairo_rotate(s.cr, degrees * M_PI / 180);
    // Dividing by kContentScale turns image pixels into design points and s.scale turns those into
    // preview pixels, so factors of 1 show the file at its natural design size.
    cairo_scale(s.cr, sx * s.scale / kContentScale, sy * s.scale / kContentScale);
    // The source is fixed to the transform in force at this call, so it has to be set after the
    // translate, rotate and scale above.
    cairo_set_source_surface(s.cr, image, -w / 2, -h / 2);
    cairo_paint(s.cr);
    cairo_restore(s.cr);
    cairo_surface_destroy(image);
}

// Natural height in design points, before the factors given to place; callers that shrink the
// image must apply those themselves.
double designHeightOf(const Stage& s, const std::string& file) {
    cairo_surface_t* image = load(s, file);
    double h = cairo_image_surface_get_height(image) / kContentScale;
    cairo_surface_destroy(image);
    return h;
}

// A horizontal three-slice of Line7.png from (x, y) (lower left), w x h design points, tinted.
void line(const Stage& s, double x, double y, double w, double h, double degrees, bool drawn) {
    cairo_surface_t* image = load(s, "Line7.png");
    double iw = cairo_image_surface_get_width(image), ih = cairo_image_surface_get_height(image);
    // The source is cut into equal thirds. The end thirds keep their natural width in points and
    // the middle one takes up the rest, so w should be at least two caps.
    double cap = iw / 3, capPoints = cap / kContentScale;
    cairo_save(s.cr);
    // The origin becomes the line's lower left corner, so the slices lie at negative y, and a turn
    // of -90 makes the line run upwards with its thickness to the left of x.
    cairo_translate(s.cr, x * s.scale, (s.height - y) * s.scale);
    cairo_rotate(s.cr, degrees * M_PI / 180);
    // The slices are collected in a group so that the tint or the transparency below is applied
    // once to the whole line.
    cairo_push_group(s.cr);
    // Copies source columns sx to sx + sw, in image pixels, into the strip dx to dx + dw, in
    // design points. The clip hides the other two thirds, which the paint would otherwise show as
    // well.
    auto slice = [&](double sx, double sw, double dx, double dw) {
        cairo_save(s.cr);
        cairo_rectangle(s.cr, dx * s.scale, -h * s.scale, dw * s.scale, h * s.scale);
        cairo_clip(s.cr);
        cairo_translate(s.cr, dx * s.scale, -h * s.scale);
        cairo_scale(s.cr, dw * s.scale / sw, h * s.scale / ih);
        cairo_set_source_surface(s.cr, image, -sx, 0);
        cairo_paint(s.cr);
        cairo_restore(s.cr);
    };
    slice(0, cap, 0, capPoints);
    slice(cap, cap, capPoints, w - 2 * capPoints);
    slice(2 * cap, cap, w - capPoints, capPoints);
    cairo_pattern_t* group = cairo_pop_group(s.cr);
    if (drawn) {
        // A second group holds the line alone, so the multiply tints its pixels and not the
        // backdrop. Multiplying by (1, 1, 0) keeps red and green and removes blue, turning white
        // into yellow; popping the group also restores the normal operator.
        cairo_push_group(s.cr);
        cairo_set_source(s.cr, group);
        cairo_paint(s.cr);
        cairo_set_operator(s.cr, CAIRO_OPERATOR_MULTIPLY);
        cairo_set_source_rgb(s.cr, 1, 1, 0);
        cairo_mask(s.cr, group);
        cairo_pattern_t* tinted = cairo_pop_group(s.cr);
        cairo_set_source(s.cr, tinted);
        cairo_paint(s.cr);
        cairo_pattern_destroy(tinted);
    } else {
        cairo_set_source(s.cr, group);
        cairo_paint_with_alpha(s.cr, 150 / 255.0);
    }
    cairo_pattern_destroy(group);
    cairo_restore(s.cr);
    cairo_surface_destroy(image);
}

// No fit is computed: the picture appears at its natural size, centred, and has to measure at
// least 480 x 320 points to fill the stage.
void backdrop(const Stage& s) { place(s, "background1.png", 240, 160, 1.0, 1.0); }

void label(const Stage& s, const std::string& text, double x, double y, double points, Rgba colour) {
    TextStyle style;
    // Text is drawn directly in preview pixels without a scaled transform, so the font size needs
    // the scale factor too.
    style.size = points * s.scale;
    style.fill = colour;
    drawTextCentred(s.cr, text, x * s.scale, (s.height - y) * s.scale, style);
}

double designWidthOf(const Stage& s, const std::string& file) {
    cairo_surface_t* image = load(s, file);
    double w = cairo_image_surface_get_width(image) / kContentScale;
    cairo_surface_destroy(image);
    return w;
}

// A button with an icon at 11% of its width and a label after it, as the menu builds them.
void iconButton(const Stage& s, const std::string& body, const std::string& icon, const std::string& text, double x,
                double y, double points) {
    place(s, body, x, y);
    double bw = designWidthOf(s, body), iw = designWidthOf(s, icon);
    if (text.empty()) {
        place(s, icon, x, y);
        return;
    }
    // Left edge of the icon. For a button 100 wide at x = 200 it is 150 + 11 = 161; an icon 20
    // wide is then centred at 171 and the text starts at 183.
    double left = x - bw / 2 + 0.11 * bw;
    place(s, icon, left + iw / 2, y);
    double tw, th;
    TextStyle style;
    // Measured at the unscaled size so that tw comes out in design points like the other terms;
    // label applies the scale later.
    style.size = points;
    measureText(text, style, &tw, &th);
    label(s, text, left + iw + 2 + tw / 2, y, points, hex(0xffffff));
}

// A seat panel: name bar, picture, chips bar, as the match scene fills it.
void seatPanel(const Stage& s, double x, double top, const std::string& picture, const std::string& name, Rgba nameColour) {
    const double w = 48, h = 75;
    double pw = designWidthOf(s, picture);
    place(s, picture, x, top - h / 2, w / pw, 0.68 * h / pw);
    double barW = designWidthOf(s, "btn-player-top1.png");
    // The bar is stretched to 48 x 12 points and centred 6 below the top, so it sits flush with
    // the panel's upper edge, over the picture.
    place(s, "btn-player-top1.png", x, top - 0.08 * h, w / barW, 0.16 * h / designHeightOf(s, "btn-player-top1.png"));
    label(s, name, x, top - 0.08 * h, 7, nameColour);
    place(s, "btn-player-bottom1.png", x, top - h + 6);
    label(s, "50K", x, top - h + 6, 7, hex(0x6a3909));
}

}  // namespace

void drawSpinPreview(cairo_t* cr, const std::string& folder, double scale, double turn) {
    // The fields are filled in declaration order; 320 is the design height that the y flip relies
    // on.
    Stage s{cr, folder, scale, 320};
    backdrop(s);
    // Dims the backdrop before the wheel's parts go on top; the rectangle is in preview pixels,
    // hence the scale factors.
    cairo_rectangle(cr, 0, 0, 480 * scale, 320 * scale);
    cairo_set_source_rgba(cr, 0, 0, 0, 150 / 255.0);
    cairo_fill(cr);
    double cx = 240, cy = 160, wheelHeight = designHeightOf(s, "wheel2.png");
    place(s, "wheel_stand.png", cx, cy - 43);
    // Only the disc is turned, and about its image centre, so the wheel has to be centred in its
    // file. The ring, hub and arrow come later and cover its edge and middle.
    place(s, "wheel2.png", cx, cy + 31, 1, 1, turn);
    place(s, "wheel_ring.png", cx, cy + 30);
    place(s, "spin_btn.png", cx, cy + 30);
    // With a wheel 220 points high the arrow's centre is at 301, the same as the wheel's top edge
    // at 160 + 31 + 110. Another height moves the arrow twice as far as that edge.
    place(s, "spinArrow.png", cx, wheelHeight + 81);
    place(s, "btn_bg_chip.png", cx, 20, 1.2, 0.9);
    place(s, "coin_gold.png", cx - 20, 14, 0.65, 0.65);
    place(s, "red_btn_bg.png", cx + wheelHeight / 2 + 20, 320 - 50, 0.75, 0.75);
    place(s, "cancel.png", cx + wheelHeight / 2 + 20, 320 - 50, 0.75, 0.75);
    // Drops whole turns, so 750 becomes 30, while the caption still shows the full turn. The sign
    // is kept: -30 stays -30.
    double angle = std::fmod(turn, 360.0);
    TextStyle style;
    style.size = 9 * scale;
    drawTextCentred(cr, "turned " + std::to_string(static_cast<int>(turn)) + " deg: pays " +
                        std::to_string(kWheelPrizes[segmentPaidForAngle(angle)]),
                    cx * scale, 8 * scale, style);
}

void drawMenuPreview(cairo_t* cr, const std::string& folder, double scale) {
    Stage s{cr, folder, scale, 320};
    backdrop(s);
    const double W = 480, H = 320;
    place(s, "btn_bg_img.png", 0.12 * W, 0.9 * H);
    place(s, "gamePlayer7.png", 0.12 * W - 30, 0.9 * H, 0.3, 0.3);
    label(s, "Guest", 0.12 * W + 12, 0.9 * H, 12, hex(0xffffff));
    double profileWidth = designWidthOf(s, "btn_bg_img.png");
    // Both header pills use the same body image, so stepping by its width plus 10 leaves a gap of
    // exactly 10 points between them.
    iconButton(s, "btn_bg_img.png", "coin_gold.png", "50K", 0.12 * W + profileWidth + 10, 0.9 * H, 12);
    double red = designWidthOf(s, "red_btn_bg.png");
    iconButton(s, "red_btn_bg.png", "white_setting.png", "", 0.94 * W, 0.9 * H, 18);
    iconButton(s, "red_btn_bg.png", "white_cup.png", "", 0.94 * W - red - 10, 0.9 * H, 18);
    iconButton(s, "red_btn_bg.png", "share-48.png", "", 0.94 * W - 2 * (red + 10), 0.9 * H, 18);
    const char* tables[] = {"systemTbl.png", "1000Tbl.png", "2000Tbl.png", "10000Tbl.png"};
    const double xs[] = {0.15, 0.385, 0.62, 0.85};
    for (int i = 0; i < 4; ++i) {
        double x = xs[i] * W, y = H / 2, th = designHeightOf(s, tables[i]);
        place(s, tables[i], x, y, 0.9, 0.9);
        // The card is drawn at 0.9, so its top edge is 0.45 th above y; at 0.42 th the strip's
        // centre lies just inside that edge.
        place(s, "tbl_yellow_bg.png", x, y + th * 0.42, 0.9, 0.9);
        label(s, i == 0 ? "SYSTEM PLAYER" : "MULTI-PLAYER", x, y + th * 0.42, 8, hex(0xffffff));
    }
    double chip = designWidthOf(s, "btn_bg_chip.png");
    iconButton(s, "btn_bg_chip.png", "coin_gold.png", "FREE CHIPS", 0.87 * W, 0.08 * H, 10);
    iconButton(s, "btn_bg_chip.png", "wheel_45.png", "DAILY BONUS", 0.87 * W - chip - 5, 0.08 * H, 10);
    seatPanel(s, 40, 0.3 * H, "gamePlayer15.png", "You", hex(0xff3500));
    seatPanel(s, 100, 0.3 * H, "blank_player_img.png", "Ava", hex(0x6a3909));
}

void drawBoardPreview(cairo_t* cr, const std::string& folder, double scale) {
    Stage s{cr, folder, scale, 320};
    backdrop(s);
    const double cellWidth = 38, cellHeight = 50, thick = 44.0 / 3, ox = 80, oy = 40;
    const int rows = 4, cols = 7;
    // Reference points of the grid, with row 0 at the bottom: xAt runs from 92.5 to 358.5 and yAt
    // from 50 to 250. Lines, dots and pictures add their own offsets to these.
    auto xAt = [&](int c) { return ox + 12.5 + c * cellWidth; };
    auto yAt = [&](int r) { return oy + 10 + r * cellHeight; };
    const char* owners[] = {"gamePlayer1.png", "gamePlayer15.png"};
    // Picks every fifth box in row order, six of the 28, and (r + c) % 2 shares them out three to
    // each owner. The line patterns below are independent, so a won box need not have its four
    // sides drawn.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if ((r * 7 + c) % 5 == 0) {
                cairo_surface_t* a = load(s, owners[(r + c) % 2]);
                double aw = cairo_image_surface_get_width(a) / kContentScale;
                cairo_surface_destroy(a);
                double sx = (cellWidth - 7) / aw, sy = (cellHeight - 7) / aw;
                // The (0.5 - 0.52) and (0.5 - 0.49) terms convert an anchor at 52% of the width
                // and 49% of the height into the centre that place expects, a shift of -0.62 and
                // +0.43 points.
                place(s, owners[(r + c) % 2], xAt(c) + cellWidth / 2 - 6.82 + (0.5 - 0.52) * (cellWidth - 7),
                      yAt(r) + cellHeight / 2 + 6.82 + (0.5 - 0.49) * (cellHeight - 7), sx, sy);
            }
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < cols; ++c) line(s, xAt(c) - 10, yAt(r), cellWidth, thick, 0, (r + c) % 3 == 0);
    // These run upwards from the row's dots. The test holds for just four lines: columns 1 and 5
    // in row 1, and columns 3 and 7 in row 3.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c <= cols; ++c) line(s, xAt(c), yAt(r) + 6.6, cellHeight, thick, -90, (r * c) % 4 == 1);
    // Dots go on last so that they cover the ends of the lines meeting there.
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) place(s, "board_dot.png", xAt(c) - 7.04, yAt(r) + 6.6);
}

}  // namespace gridlark::assetgen
