// The 28 built-in avatars (14 animals, 14 people), the default and empty seat
// pictures, the twenty "searching" pictures, and the search screen's frame and
// versus badge. Faces are drawn in a 0..100 square.
#include <cmath>
#include <string>

#include "tools/assetgen/Asset.h"
#include "tools/assetgen/Canvas.h"

namespace gridlark::assetgen {
namespace {

constexpr int kAvatarPixels = 136;  // 64 design points: a profile cell, a search slot

// Paints the card behind a face and leaves the context clipped to it. The cairo_save made here
// stays open, so each call must be matched by avatarEnd once the face is drawn.
void avatarBackground(cairo_t* cr, Rgba colour) {
    pathRoundedRect(cr, 1, 1, 98, 98, 16);
    fillRadial(cr, 50, 40, 70, shade(colour, 0.45), shade(colour, -0.1));
    strokeKeep(cr, 2.5, Rgba{1, 1, 1, 0.9});
    // Drops the outline that was just stroked, so that it cannot become part of the clip path
    // built next.
    cairo_new_path(cr);
    cairo_save(cr);
    pathRoundedRect(cr, 2, 2, 96, 96, 15);
    // Faces may draw past the card and are cut off here: the rabbit's ears reach y 0 and the
    // shoulders y 100, while the clip spans 2 to 98.
    cairo_clip(cr);
}

void avatarEnd(cairo_t* cr) { cairo_restore(cr); }

void disc(cairo_t* cr, double x, double y, double r, Rgba c) {
    pathCircle(cr, x, y, r);
    setColour(cr, c);
    cairo_fill(cr);
}

// Draws a unit circle under a scale of rx by ry. Cairo keeps path points in device space, so the
// ellipse survives the cairo_restore, which takes the scale away again before the fill. Neither
// radius may be zero, because cairo rejects a scale that cannot be inverted.
void ellipse(cairo_t* cr, double x, double y, double rx, double ry, Rgba c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    pathCircle(cr, 0, 0, 1);
    cairo_restore(cr);
    setColour(cr, c);
    cairo_fill(cr);
}

// Draws a pair of eyes at 50 - spread and 50 + spread, each as a white, a pupil and a highlight,
// in that order. The offsets go the same way for both eyes, not mirrored, so they look in one
// direction. With size 6 the pupil has radius 3.72 and sits 0.9 right and 0.6 down.
void eyes(cairo_t* cr, double y, double spread, double size) {
    for (double x : {50 - spread, 50 + spread}) {
        disc(cr, x, y, size, hex(0xffffff));
        disc(cr, x + size * 0.15, y + size * 0.1, size * 0.62, hex(0x2b2118));
        disc(cr, x + size * 0.35, y - size * 0.25, size * 0.22, hex(0xffffff));
    }
}

// Strokes the lowest quarter of a circle; y grows downwards, so 45 to 135 degrees is the bottom.
// width is the circle's radius, not the width of the mouth: the cat's y 76 and width 6 give a
// centre at y 72.4, ends near x 45.8 and 54.2, and a lowest point at y 78.4. The path must be
// empty on entry, or cairo_arc would join its old end to the mouth with a line.
void smile(cairo_t* cr, double y, double width, double lineWidth, Rgba c) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, lineWidth);
    setColour(cr, c);
    cairo_arc(cr, 50, y - width * 0.6, width, M_PI * 0.25, M_PI * 0.75);
    cairo_stroke(cr);
}

// The colour is partly transparent, so the skin or fur below shows through and the same blush
// suits every face.
void cheeks(cairo_t* cr, double y, double spread) {
    ellipse(cr, 50 - spread, y, 6, 3.5, Rgba{1, 0.35, 0.45, 0.45});
    ellipse(cr, 50 + spread, y, 6, 3.5, Rgba{1, 0.35, 0.45, 0.45});
}

void triangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2, Rgba c) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_close_path(cr);
    setColour(cr, c);
    cairo_fill(cr);
}

// ---- animals ---------------------------------------------------------------

void cat(cairo_t* cr) {
    Rgba fur = hex(0xf29b38);
    // The ears come before the head, whose ellipse then covers their lower corners and hides the
    // joint.
    triangle(cr, 20, 48, 26, 12, 46, 32, fur);
    triangle(cr, 80, 48, 74, 12, 54, 32, fur);
    triangle(cr, 25, 40, 28, 20, 40, 32, hex(0xffc1c1));
    triangle(cr, 75, 40, 72, 20, 60, 32, hex(0xffc1c1));
    ellipse(cr, 50, 58, 36, 32, fur);
    ellipse(cr, 50, 72, 16, 12, hex(0xfff1dc));
    eyes(cr, 52, 13, 7);
    triangle(cr, 46, 64, 54, 64, 50, 69, hex(0xe9547a));
    cairo_set_line_width(cr, 1.5);
    setColour(cr, hex(0x7a4a1c));
    // Doubling dy at the outer end makes the whiskers fan out: they start at y 65 and 70 by the
    // muzzle and end at y 60 and 70. All four lines collect in one path and are stroked together
    // after the loop.
    for (double dy : {-3.0, 2.0}) {
        cairo_move_to(cr, 36, 68 + dy); cairo_line_to(cr, 18, 66 + dy * 2);
        cairo_move_to(cr, 64, 68 + dy); cairo_line_to(cr, 82, 66 + dy * 2);
    }
    cairo_stroke(cr);
    smile(cr, 76, 6, 2, hex(0x7a4a1c));
}

void dog(cairo_t* cr) {
    Rgba fur = hex(0xc58b52);
    ellipse(cr, 50, 56, 32, 33, fur);
    // Unlike the cat's ears these are painted after the head, so they hang over its sides.
    ellipse(cr, 20, 52, 10, 22, hex(0x7a4a22));
    ellipse(cr, 80, 52, 10, 22, hex(0x7a4a22));
    ellipse(cr, 50, 70, 17, 13, hex(0xf3dcc0));
    eyes(cr, 50, 12, 6.5);
    ellipse(cr, 50, 64, 6, 4.5, hex(0x2b2118));
    smile(cr, 76, 7, 2.2, hex(0x2b2118));
    ellipse(cr, 50, 81, 4, 5, hex(0xe9547a));
}

void bear(cairo_t* cr) {
    Rgba fur = hex(0x8d5a34);
    disc(cr, 24, 30, 12, fur);
    disc(cr, 76, 30, 12, fur);
    disc(cr, 24, 30, 6, hex(0xd9a77a));
    disc(cr, 76, 30, 6, hex(0xd9a77a));
    ellipse(cr, 50, 58, 34, 32, fur);
    ellipse(cr, 50, 70, 15, 12, hex(0xe6c29a));
    eyes(cr, 50, 13, 6);
    ellipse(cr, 50, 65, 6, 4, hex(0x2b2118));
    smile(cr, 77, 6, 2, hex(0x2b2118));
}

void panda(cairo_t* cr) {
    disc(cr, 24, 30, 12, hex(0x222222));
    disc(cr, 76, 30, 12, hex(0x222222));
    ellipse(cr, 50, 58, 35, 32, hex(0xffffff));
    ellipse(cr, 36, 53, 10, 12, hex(0x222222));
    ellipse(cr, 64, 53, 10, 12, hex(0x222222));
    // The panda draws its own plain eyes instead of calling eyes(). They sit one unit nearer the
    // nose than the centres of the black patches at 36 and 64.
    for (double x : {37.0, 63.0}) {
        disc(cr, x, 53, 5, hex(0xffffff));
        disc(cr, x + 1, 54, 3, hex(0x222222));
    }
    ellipse(cr, 50, 66, 5.5, 4, hex(0x222222));
    smile(cr, 77, 6, 2, hex(0x222222));
    cheeks(cr, 70, 24);
}

void fox(cairo_t* cr) {
    Rgba fur = hex(0xec6a1e);
    triangle(cr, 18, 46, 22, 10, 44, 30, fur);
    triangle(cr, 82, 46, 78, 10, 56, 30, fur);
    triangle(cr, 24, 38, 25, 20, 36, 30, hex(0x3a2212));
    triangle(cr, 76, 38, 75, 20, 64, 30, hex(0x3a2212));
    // Three curves form the head: a broad brow from x 14 to 86, then two sides that meet in a
    // pointed chin at (50, 88).
    cairo_move_to(cr, 14, 46);
    cairo_curve_to(cr, 20, 26, 80, 26, 86, 46);
    cairo_curve_to(cr, 84, 66, 60, 84, 50, 88);
    cairo_curve_to(cr, 40, 84, 16, 66, 14, 46);
    setColour(cr, fur);
    cairo_fill(cr);
    // The white area is a single path that passes the chin at (50, 88) twice. This makes two cheek
    // patches that touch only there and leaves a wedge of fur between them for the nose.
    cairo_move_to(cr, 18, 56);
    cairo_curve_to(cr, 30, 60, 44, 70, 50, 88);
    cairo_curve_to(cr, 56, 70, 70, 60, 82, 56);
    cairo_curve_to(cr, 76, 74, 60, 86, 50, 88);
    cairo_curve_to(cr, 40, 86, 24, 74, 18, 56);
    setColour(cr, hex(0xfff4e6));
    cairo_fill(cr);
    eyes(cr, 50, 14, 6);
    disc(cr, 50, 82, 4.5, hex(0x2b2118));
}

void rabbit(cairo_t* cr) {
    Rgba fur = hex(0xe9e4f0);
    ellipse(cr, 36, 24, 8, 24, fur);
    ellipse(cr, 64, 24, 8, 24, fur);
    ellipse(cr, 36, 24, 4, 18, hex(0xffb6c8));
    ellipse(cr, 64, 24, 4, 18, hex(0xffb6c8));
    ellipse(cr, 50, 64, 30, 28, fur);
    eyes(cr, 58, 12, 6);
    triangle(cr, 46, 68, 54, 68, 50, 72, hex(0xe9547a));
    // The teeth take the place of a mouth, as this face does not call smile().
    cairo_rectangle(cr, 46, 78, 8, 7);
    setColour(cr, hex(0xffffff));
    cairo_fill(cr);
    cheeks(cr, 72, 20);
}

void frog(cairo_t* cr) {
    Rgba skin = hex(0x58c447);
    disc(cr, 32, 36, 14, skin);
    disc(cr, 68, 36, 14, skin);
    ellipse(cr, 50, 62, 38, 28, skin);
    // The eyes sit on the two bumps above the head, so they are drawn here by hand and not with
    // eyes(). Both pupils are shifted one unit right and down.
    disc(cr, 32, 35, 9, hex(0xffffff));
    disc(cr, 68, 35, 9, hex(0xffffff));
    disc(cr, 33, 36, 5, hex(0x1b2a12));
    disc(cr, 69, 36, 5, hex(0x1b2a12));
    smile(cr, 80, 18, 3, hex(0x1e6b14));
    cheeks(cr, 68, 26);
}

void lion(cairo_t* cr) {
    // Fourteen discs on a ring of radius 32 make the mane. Neighbouring centres are about 14 units
    // apart and each disc is 26 wide, so they overlap into a closed ring with a scalloped edge.
    // The face is painted afterwards and covers the inner part.
    for (int i = 0; i < 14; ++i) {
        double a = i * 2 * M_PI / 14;
        disc(cr, 50 + 32 * std::cos(a), 55 + 32 * std::sin(a), 13, hex(0xb5561d));
    }
    ellipse(cr, 50, 56, 28, 28, hex(0xf3b548));
    disc(cr, 30, 34, 7, hex(0xf3b548));
    disc(cr, 70, 34, 7, hex(0xf3b548));
    ellipse(cr, 50, 68, 13, 10, hex(0xfde7b8));
    eyes(cr, 50, 11, 5.5);
    triangle(cr, 45, 62, 55, 62, 50, 67, hex(0x5a2a12));
    smile(cr, 75, 5, 2, hex(0x5a2a12));
}

void pig(cairo_t* cr) {
    Rgba skin = hex(0xffaec0);
    triangle(cr, 20, 40, 26, 16, 42, 30, shade(skin, -0.15));
    triangle(cr, 80, 40, 74, 16, 58, 30, shade(skin, -0.15));
    ellipse(cr, 50, 58, 36, 32, skin);
    eyes(cr, 47, 14, 5.5);
    ellipse(cr, 50, 66, 13, 9, hex(0xff7f9c));
    ellipse(cr, 45, 66, 2.5, 3.5, hex(0xa8344f));
    ellipse(cr, 55, 66, 2.5, 3.5, hex(0xa8344f));
    smile(cr, 80, 6, 2, hex(0xa8344f));
}

void monkey(cairo_t* cr) {
    Rgba fur = hex(0x7b4a2a);
    disc(cr, 18, 54, 11, fur);
    disc(cr, 82, 54, 11, fur);
    disc(cr, 18, 54, 6, hex(0xf0c69c));
    disc(cr, 82, 54, 6, hex(0xf0c69c));
    ellipse(cr, 50, 55, 32, 34, fur);
    // The two eye patches overlap between x 48 and 52 and run into the muzzle below. All three
    // share one colour, so they read as a single face area.
    ellipse(cr, 40, 50, 12, 13, hex(0xf0c69c));
    ellipse(cr, 60, 50, 12, 13, hex(0xf0c69c));
    ellipse(cr, 50, 70, 20, 14, hex(0xf0c69c));
    eyes(cr, 50, 10, 5.5);
    disc(cr, 47, 66, 1.8, hex(0x3b2414));
    disc(cr, 53, 66, 1.8, hex(0x3b2414));
    smile(cr, 80, 8, 2.2, hex(0x3b2414));
}

void penguin(cairo_t* cr) {
    ellipse(cr, 50, 58, 36, 36, hex(0x1f2a44));
    // The white face starts and ends at (50, 46) and rises on either side of that point, which
    // leaves a dark peak between the eyes.
    cairo_move_to(cr, 50, 46);
    cairo_curve_to(cr, 30, 30, 18, 56, 28, 74);
    cairo_curve_to(cr, 38, 90, 62, 90, 72, 74);
    cairo_curve_to(cr, 82, 56, 70, 30, 50, 46);
    setColour(cr, hex(0xffffff));
    cairo_fill(cr);
    eyes(cr, 56, 11, 5.5);
    triangle(cr, 42, 66, 58, 66, 50, 76, hex(0xffa41b));
    cheeks(cr, 70, 22);
}

void mouse(cairo_t* cr) {
    Rgba fur = hex(0xa0a6b4);
    disc(cr, 22, 32, 17, fur);
    disc(cr, 78, 32, 17, fur);
    disc(cr, 22, 32, 10, hex(0xffc1cf));
    disc(cr, 78, 32, 10, hex(0xffc1cf));
    ellipse(cr, 50, 62, 28, 28, fur);
    eyes(cr, 56, 11, 6);
    disc(cr, 50, 70, 4, hex(0xe9547a));
    cairo_set_line_width(cr, 1.3);
    setColour(cr, hex(0x4b4f5a));
    cairo_move_to(cr, 40, 72); cairo_line_to(cr, 22, 70);
    cairo_move_to(cr, 60, 72); cairo_line_to(cr, 78, 70);
    cairo_stroke(cr);
    smile(cr, 80, 5, 2, hex(0x4b4f5a));
}

void koala(cairo_t* cr) {
    Rgba fur = hex(0x9aa3ad);
    disc(cr, 20, 38, 16, fur);
    disc(cr, 80, 38, 16, fur);
    disc(cr, 20, 38, 9, hex(0xeef0f3));
    disc(cr, 80, 38, 9, hex(0xeef0f3));
    ellipse(cr, 50, 60, 32, 30, fur);
    eyes(cr, 52, 15, 5);
    ellipse(cr, 50, 64, 8, 11, hex(0x2f3137));
    smile(cr, 82, 5, 2, hex(0x2f3137));
}

void owl(cairo_t* cr) {
    Rgba feathers = hex(0x8a5c3a);
    triangle(cr, 18, 36, 24, 12, 40, 30, feathers);
    triangle(cr, 82, 36, 76, 12, 60, 30, feathers);
    ellipse(cr, 50, 58, 36, 34, feathers);
    // Each eye is three discs on one centre, so they must be drawn from the largest to the
    // smallest. The outer discs end at x 49 and 51 and do not touch.
    disc(cr, 34, 50, 15, hex(0xf6e3c0));
    disc(cr, 66, 50, 15, hex(0xf6e3c0));
    disc(cr, 34, 50, 8, hex(0xffb020));
    disc(cr, 66, 50, 8, hex(0xffb020));
    disc(cr, 34, 50, 4.5, hex(0x1d140c));
    disc(cr, 66, 50, 4.5, hex(0x1d140c));
    triangle(cr, 44, 60, 56, 60, 50, 72, hex(0xffa41b));
    for (int i = 0; i < 3; ++i) smile(cr, 84 + i * 0.01, 6, 1.6, hex(0xf6e3c0));
}

// ---- people ---------------------------------------------------------------

enum class Hair { Short, Long, Spiky, Bun, Curly, Ponytail, Bald, Cap, Mohawk, Bob };
enum class Extra { None, Glasses, Beard, Bow, Freckles, Headband, Earrings };

// Colours are written 0xRRGGBB. The avatar table fills this struct by position, and since the
// first three members have the same type, swapping two of them would still compile and only show
// in the picture. The hair colour is also used for a cap and for a beard.
struct Person {
    unsigned skin, hair, shirt;
    Hair style;
    Extra extra;
};

// The lower corners lie at y 100, beyond the card's clip, so the body seems to continue below the
// picture. The silhouettes use the same shape.
void shoulders(cairo_t* cr, Rgba shirt) {
    cairo_move_to(cr, 12, 100);
    cairo_curve_to(cr, 14, 82, 30, 78, 50, 78);
    cairo_curve_to(cr, 70, 78, 86, 82, 88, 100);
    cairo_close_path(cr);
    setColour(cr, shirt);
    cairo_fill(cr);
}

// Paints the hair that shows around or behind the head, so it has to run before the head is drawn.
// Styles with nothing behind the head fall through to default.
void hairBack(cairo_t* cr, const Person& p) {
    Rgba hair = hex(p.hair);
    switch (p.style) {
        case Hair::Long: ellipse(cr, 50, 60, 33, 36, hair); break;
        case Hair::Bob: ellipse(cr, 50, 52, 32, 28, hair); break;
        case Hair::Bun: disc(cr, 50, 16, 11, hair); break;
        case Hair::Ponytail: ellipse(cr, 80, 50, 9, 20, hair); break;
        case Hair::Curly:
            // Eleven curls follow the upper half of an ellipse, since angles from pi to 2 pi point
            // upwards when y grows downwards. They run from (21, 44) over (50, 18) to (79, 44).
            for (int i = 0; i < 11; ++i) {
                double a = M_PI + i * M_PI / 10;
                disc(cr, 50 + 29 * std::cos(a), 44 + 26 * std::sin(a), 10, hair);
            }
            break;
        default: break;
    }
}

// Paints the hair that lies over the forehead, after the head and before the eyes. Five styles
// share one fringe and differ only in what hairBack drew for them.
void hairFront(cairo_t* cr, const Person& p) {
    Rgba hair = hex(p.hair);
    switch (p.style) {
        case Hair::Short: case Hair::Long: case Hair::Bun: case Hair::Ponytail: case Hair::Bob:
            cairo_move_to(cr, 24, 48);
            cairo_curve_to(cr, 20, 18, 80, 18, 76, 48);
            cairo_curve_to(cr, 66, 34, 46, 40, 30, 34);
            cairo_curve_to(cr, 28, 40, 26, 44, 24, 48);
            setColour(cr, hair);
            cairo_fill(cr);
            break;
        case Hair::Spiky:
            cairo_move_to(cr, 24, 46);
            // Even steps stay at y 30 and odd ones rise to y 12, which gives three spikes at about
            // x 33, 50 and 67. The lines and the curve after the loop close the shape along the
            // forehead.
            for (int i = 0; i <= 6; ++i) {
                double x = 24 + i * 52.0 / 6;
                cairo_line_to(cr, x, i % 2 == 0 ? 30 : 12);
            }
            cairo_line_to(cr, 76, 46);
            cairo_curve_to(cr, 60, 36, 40, 36, 24, 46);
            setColour(cr, hair);
            cairo_fill(cr);
            break;
        case Hair::Curly:
            for (int i = 0; i < 6; ++i) disc(cr, 30 + i * 8, 30 + (i % 2) * 3, 8, hair);
            break;
        case Hair::Mohawk:
            ellipse(cr, 50, 20, 7, 16, hair);
            break;
        case Hair::Cap:
            cairo_move_to(cr, 23, 42);
            cairo_curve_to(cr, 22, 14, 78, 14, 77, 42);
            cairo_close_path(cr);
            setColour(cr, hex(p.hair));
            cairo_fill(cr);
            // The peak is centred at x 62 and reaches x 86, past the head's edge at 76, so the cap
            // appears turned to one side.
            ellipse(cr, 62, 42, 24, 5, shade(hex(p.hair), -0.25));
            disc(cr, 50, 18, 3, hex(0xffffff));
            break;
        case Hair::Bald:
            // Bald draws no hair, just a faint highlight on the scalp.
            ellipse(cr, 40, 34, 6, 3, Rgba{1, 1, 1, 0.35});
            break;
    }
}

void extras(cairo_t* cr, const Person& p) {
    switch (p.extra) {
        case Extra::Glasses:
            cairo_set_line_width(cr, 2.4);
            setColour(cr, hex(0x222222));
            pathCircle(cr, 39, 52, 8.5);
            pathCircle(cr, 61, 52, 8.5);
            cairo_stroke(cr);
            // The bridge fills exactly the gap between the lenses: 39 + 8.5 is 47.5 and 61 - 8.5
            // is 52.5.
            cairo_move_to(cr, 47.5, 52); cairo_line_to(cr, 52.5, 52);
            cairo_stroke(cr);
            break;
        case Extra::Beard:
            // A crescent that is closed by its upper edge. In the middle it covers about y 68 to
            // 82, which includes the mouth person() drew before.
            cairo_move_to(cr, 27, 58);
            cairo_curve_to(cr, 30, 90, 70, 90, 73, 58);
            cairo_curve_to(cr, 66, 72, 34, 72, 27, 58);
            setColour(cr, hex(p.hair));
            cairo_fill(cr);
            break;
        case Extra::Bow:
            triangle(cr, 68, 26, 84, 18, 84, 36, hex(0xff4f8b));
            triangle(cr, 68, 26, 56, 16, 56, 36, hex(0xff4f8b));
            disc(cr, 69, 26, 4, hex(0xd81b60));
            break;
        case Extra::Freckles:
            // The height is derived from x, so each cheek gets three dots on a slanted line: (34,
            // 63), (36, 65), (38, 67) on the left and the same pattern from x 62 on the right.
            for (double x : {34.0, 38.0, 36.0, 62.0, 66.0, 64.0}) disc(cr, x, x < 50 ? 63 + (x - 34) : 63 + (x - 62), 1.1, hex(0x9c5a2c));
            break;
        case Extra::Headband:
            cairo_rectangle(cr, 24, 34, 52, 6);
            setColour(cr, hex(0x00bcd4));
            cairo_fill(cr);
            break;
        case Extra::Earrings:
            disc(cr, 24, 66, 3, hex(0xffd54f));
            disc(cr, 76, 66, 3, hex(0xffd54f));
            break;
        case Extra::None: break;
    }
}

// Builds the portrait from back to front, and the order of the calls is what makes the parts
// overlap correctly. Body and back hair lie under the neck and head, the front hair lies over the
// head but under the eyes, and extras come last so that glasses or a headband cover what is below
// them.
void person(cairo_t* cr, const Person& p) {
    Rgba skin = hex(p.skin);
    shoulders(cr, hex(p.shirt));
    hairBack(cr, p);
    ellipse(cr, 50, 80, 8, 8, shade(skin, -0.1));
    // The ears are centred on the head's edges at x 24 and 76, so the head drawn next hides their
    // inner halves.
    disc(cr, 24, 55, 6, skin);
    disc(cr, 76, 55, 6, skin);
    ellipse(cr, 50, 52, 26, 28, skin);
    hairFront(cr, p);
    eyes(cr, 52, 11, 5);
    ellipse(cr, 50, 60, 2.5, 2, shade(skin, -0.25));
    smile(cr, 70, 7, 2.4, hex(0x8a2c2c));
    // The upper edge of a beard runs through the place of the cheeks, so the blush is left out
    // there.
    if (p.extra != Extra::Beard) cheeks(cr, 64, 17);
    extras(cr, p);
}

using FaceFn = std::function<void(cairo_t*)>;

// One row of the avatar table. The face function draws in the 0..100 square on a card that is
// already painted and clipped; what ends up in the image's catalogue line.
struct Avatar {
    unsigned background;
    FaceFn face;
    std::string what;
};

// Captures the Person by value, because the table passes a temporary that is gone long before the
// face is drawn.
FaceFn personFace(Person p) {
    return [p](cairo_t* cr) { person(cr, p); };
}

const std::vector<Avatar>& avatars() {
    // Built on the first call and kept until the program ends, so references to it stay valid. The
    // position of a row decides its file name: row 0 becomes gamePlayer1.png. Inserting or
    // removing a row renames all later avatars and changes which faces the searching pictures use,
    // so new rows belong at the end.
    static const std::vector<Avatar> list = {
        {0x7fd3ff, cat, "orange cat"},
        {0xffd166, dog, "brown dog with floppy ears"},
        {0xa3e635, bear, "brown bear"},
        {0x8ecae6, panda, "panda"},
        {0x90e0c0, fox, "red fox"},
        {0xc3a6ff, rabbit, "white rabbit"},
        {0xffb3c6, frog, "green frog"},
        {0x74c0fc, lion, "lion with a mane"},
        {0x9be7ff, pig, "pink pig"},
        {0xffe08a, monkey, "monkey"},
        {0x80deea, penguin, "penguin"},
        {0xffcc80, mouse, "grey mouse"},
        {0xb9f6ca, koala, "koala"},
        {0xb3e5fc, owl, "owl"},
        {0xff8fab, personFace({0xf5d0b0, 0x3b2416, 0x1e88e5, Hair::Short, Extra::None}), "boy with short brown hair"},
        {0x9fd8ff, personFace({0xf1c29a, 0xf4c542, 0xe53935, Hair::Long, Extra::None}), "girl with long blond hair"},
        {0xffd180, personFace({0x8d5524, 0x161616, 0x43a047, Hair::Curly, Extra::None}), "boy with curly black hair"},
        {0xb2f2bb, personFace({0xe0ac69, 0x1a1a1a, 0x8e24aa, Hair::Bun, Extra::Earrings}), "woman with a bun and earrings"},
        {0xd0bfff, personFace({0xffdbac, 0xc0392b, 0xff9800, Hair::Spiky, Extra::Freckles}), "red-haired spiky boy with freckles"},
        {0xffe066, personFace({0xc68642, 0x2c1b10, 0x00897b, Hair::Ponytail, Extra::Bow}), "girl with a ponytail and a pink bow"},
        {0x99e9f2, personFace({0xf3d2b3, 0x6d6d6d, 0x5d4037, Hair::Bald, Extra::Beard}), "bald man with a grey beard"},
        {0xffc9c9, personFace({0xa46a3e, 0xd81b60, 0x3949ab, Hair::Cap, Extra::None}), "kid in a pink cap"},
        {0xc5f6fa, personFace({0xf5d0b0, 0x4a2c17, 0x6d4c41, Hair::Short, Extra::Glasses}), "man with glasses"},
        {0xffec99, personFace({0x7a4a26, 0x111111, 0xf06292, Hair::Bob, Extra::Headband}), "girl with a bob and a headband"},
        {0xb197fc, personFace({0xffe0bd, 0x2e7d32, 0x212121, Hair::Mohawk, Extra::None}), "punk with a green mohawk"},
        {0x8ce99a, personFace({0xd9a066, 0x7b3f00, 0xfdd835, Hair::Long, Extra::Glasses}), "woman with long brown hair and glasses"},
        {0xffa8a8, personFace({0xf1c27d, 0x1565c0, 0x26a69a, Hair::Cap, Extra::Freckles}), "boy in a blue cap with freckles"},
        {0xa5d8ff, personFace({0x5c3a21, 0x9e9e9e, 0xc62828, Hair::Curly, Extra::Glasses}), "grandma with grey curls and glasses"},
    };
    return list;
}

// Wraps a face with the unit square, the card and the closing avatarEnd. The Avatar is copied into
// the function, which therefore does not depend on the caller's object.
DrawFn avatarDrawing(const Avatar& a) {
    return [a](cairo_t* cr, int w, int h) {
        useUnitSquare(cr, w, h);
        avatarBackground(cr, hex(a.background));
        a.face(cr);
        avatarEnd(cr);
    };
}

// The default picture: a friendly blue head-and-shoulders silhouette.
void drawDefaultAvatar(cairo_t* cr, int w, int h) {
    useUnitSquare(cr, w, h);
    avatarBackground(cr, hex(0x64b5f6));
    shoulders(cr, hex(0xe3f2fd));
    disc(cr, 50, 46, 22, hex(0xe3f2fd));
    avatarEnd(cr);
}

// An empty seat: a grey silhouette with a question mark.
void drawBlankPlayer(cairo_t* cr, int w, int h) {
    useUnitSquare(cr, w, h);
    avatarBackground(cr, hex(0x9aa5b8));
    shoulders(cr, hex(0xcfd6e2));
    disc(cr, 50, 46, 22, hex(0xcfd6e2));
    TextStyle style;
    style.size = 34;
    style.fill = hex(0x6b778c);
    drawTextCentred(cr, "?", 50, 47, style);
    avatarEnd(cr);
}

// Searching picture n of 20: an avatar seen as a coloured shadow with a big "?",
// so the cycling slot reads as "looking for someone".
DrawFn searchPicture(int n) {
    return [n](cairo_t* cr, int w, int h) {
        const auto& list = avatars();
        // Steps through the list 11 rows at a time so that consecutive pictures show very
        // different faces: n = 1, 2, 3 pick rows 11, 22 and 5. As 11 and 28 have no common factor,
        // the 20 pictures use 20 different avatars. A change in the list's length could break
        // that.
        const Avatar& a = list[(n * 11) % list.size()];
        useUnitSquare(cr, w, h);
        unsigned tones[] = {0x5c7cfa, 0x7950f2, 0x15aabf, 0x12b886, 0xf76707};
        avatarBackground(cr, hex(tones[n % 5]));
        // The face is drawn into a temporary group and only its opacity is used as a mask. The
        // shadow thus gets one even tone, whereas painting each part half transparent would darken
        // the places where parts overlap.
        cairo_push_group(cr);
        a.face(cr);
        cairo_pattern_t* shape = cairo_pop_group(cr);
        cairo_set_source_rgba(cr, 0.08, 0.1, 0.25, 0.55);
        cairo_mask(cr, shape);
        // cairo_pop_group hands the pattern to the caller, so it must be released here.
        cairo_pattern_destroy(shape);
        TextStyle style;
        style.size = 44;
        style.outline = Rgba{0.1, 0.1, 0.3, 0.8};
        style.outlineWidth = 3;
        drawTextCentred(cr, "?", 50, 50, style);
        avatarEnd(cr);
    };
}

// The golden frame of a search slot; the middle is a dark well the picture covers.
void drawGoldenFrame(cairo_t* cr, int w, int h) {
    // Works in pixels and not in the unit square: the image is not square, and scaling would
    // stretch the corners and the sparkles. The border is 12 pixels wide at any image size.
    pathRoundedRect(cr, 1, 1, w - 2, h - 2, 14);
    fillVertical(cr, 0, h, hex(0xfff0a0), hex(0xc8870e));
    strokeKeep(cr, 2, hex(0x8a5a00));
    cairo_new_path(cr);
    pathRoundedRect(cr, 12, 12, w - 24, h - 24, 8);
    fillVertical(cr, 12, h - 12, hex(0x1b2a52), hex(0x0c1530));
    strokeKeep(cr, 2, hex(0x8a5a00));
    cairo_new_path(cr);
    // The sparkles sit 6 pixels in from both edges, halfway across the border.
    for (double x : {6.0, w - 6.0})
        for (double y : {6.0, h - 6.0}) {
            pathStar(cr, x, y, 5, 2.2, 4, 0);
            setColour(cr, hex(0xffffff, 0.9));
            cairo_fill(cr);
        }
}

// "VS" on a red and yellow burst.
void drawVersus(cairo_t* cr, int w, int h) {
    useUnitSquare(cr, w, h);
    pathStar(cr, 50, 50, 48, 34, 12, 0);
    fillRadial(cr, 50, 50, 48, hex(0xfff176), hex(0xff9800));
    strokeKeep(cr, 2.5, hex(0xc43e00));
    cairo_new_path(cr);
    pathCircle(cr, 50, 50, 30);
    fillRadial(cr, 44, 40, 34, hex(0xff6b6b), hex(0xb71c1c));
    strokeKeep(cr, 2.5, hex(0xffffff));
    cairo_new_path(cr);
    TextStyle style;
    style.size = 30;
    style.outline = hex(0x5a0000);
    style.outlineWidth = 2.5;
    drawTextCentred(cr, "VS", 50, 50, style);
}

}  // namespace

// Lists the images without drawing any; each entry just carries the function that will draw it
// later. The result holds one entry per avatar, the two placeholder pictures, the 20 searching
// pictures and the two search screen images, 52 in all with the present table.
std::vector<ImageAsset> avatarArt() {
    std::vector<ImageAsset> list;
    const auto& faces = avatars();
    for (size_t i = 0; i < faces.size(); ++i) {
        list.push_back({"gamePlayer" + std::to_string(i + 1) + ".png", kAvatarPixels, kAvatarPixels,
                        "built-in avatar: " + faces[i].what, avatarDrawing(faces[i])});
    }
    list.push_back({"avtar.png", kAvatarPixels, kAvatarPixels, "default player picture: blue head-and-shoulders silhouette", drawDefaultAvatar});
    list.push_back({"blank_player_img.png", kAvatarPixels, kAvatarPixels, "empty seat: grey silhouette with a question mark", drawBlankPlayer});
    // Counts from 1 because n is also the file name, from 1.png to 20.png.
    for (int n = 1; n <= 20; ++n) {
        list.push_back({std::to_string(n) + ".png", kAvatarPixels, kAvatarPixels,
                        "searching picture " + std::to_string(n) + ": shadow of an avatar with a big question mark", searchPicture(n)});
    }
    // Rounding to whole pixels makes this 132 by 137.
    list.push_back({"goldenFrame1.png", px(62), px(64), "frame of a search slot: gold border round a dark well", drawGoldenFrame});
    list.push_back({"vsPlayer.png", px(60), px(60), "versus badge: \"VS\" on a red disc in a yellow burst", drawVersus});
    return list;
}

}  // namespace gridlark::assetgen
