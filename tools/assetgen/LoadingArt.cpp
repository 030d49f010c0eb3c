// The eight frames of the loading spinner: a ring of eight rounded spokes whose
// bright head steps one spoke clockwise per frame.
#include <cmath>
#include <string>

#include "tools/assetgen/Asset.h"
#include "tools/assetgen/Canvas.h"

namespace gridlark::assetgen {
namespace {

DrawFn spinnerFrame(int frame) {
    return [frame](cairo_t* cr, int w, int h) {
        useUnitSquare(cr, w, h);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int spoke = 0; spoke < 8; ++spoke) {
            // Spoke 'frame' is the head; the ones behind it fade out.
            int age = (frame - spoke + 8) % 8;
            double alpha = 1.0 - age * 0.11;
            double a = (spoke * 45.0 - 90.0) * M_PI / 180.0;
            double x0 = 50 + 22 * std::cos(a), y0 = 50 + 22 * std::sin(a);
            double x1 = 50 + 42 * std::cos(a), y1 = 50 + 42 * std::sin(a);
            for (auto [width, colour] : {std::pair{14.0, Rgba{0, 0, 0, 0.25 * alpha}},
                                         std::pair{10.0, mix(hex(0x4fc3f7), hex(0xffd54f), age == 0 ? 1.0 : 0.0)}}) {
                cairo_set_line_width(cr, width);
                setColour(cr, Rgba{colour.r, colour.g, colour.b, colour.a * alpha});
                cairo_move_to(cr, x0, y0);
                cairo_line_to(cr, x1, y1);
                cairo_stroke(cr);
            }
        }
    };
}

}  // namespace

int loadingFramePixels() { return 84; }

std::vector<ImageAsset> loadingFrameArt() {
    std::vector<ImageAsset> list;
    for (int i = 0; i < 8; ++i) {
        // loading1.png is the name of the sheet's texture, so frame 1 lives only in the sheet.
        if (i == 1) continue;
        list.push_back({"loading" + std::to_string(i) + ".png", loadingFramePixels(), loadingFramePixels(),
                        "loading spinner frame " + std::to_string(i) + " of 8 (also in the sheet)", spinnerFrame(i)});
    }
    return list;
}

DrawFn loadingFrameDrawing(int frame) { return spinnerFrame(frame); }

}  // namespace gridlark::assetgen
