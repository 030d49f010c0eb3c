// What the generator knows about one image: its file name, its pixel size, the
// design size it is drawn for, what it shows, and the code that draws it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <cairo.h>

namespace gridlark::assetgen {

// The game's content scale factor: a texture of N pixels shows as N / kContentScale points.
constexpr double kContentScale = 1024.0 / 480.0;

// Pixels for a size in design points, rounded to the nearest whole pixel.
int px(double points);

using DrawFn = std::function<void(cairo_t* cr, int width, int height)>;

struct ImageAsset {
    std::string file;   // path below the asset folder, e.g. "wheel2.png"
    int width;          // pixels
    int height;         // pixels
    std::string what;   // one line for the asset catalogue
    DrawFn draw;
};

// Each group of art lists its images.
std::vector<ImageAsset> boardArt();
std::vector<ImageAsset> buttonArt();
std::vector<ImageAsset> avatarArt();
std::vector<ImageAsset> wheelArt();
std::vector<ImageAsset> tableArt();
std::vector<ImageAsset> iconArt();
std::vector<ImageAsset> screenArt();
std::vector<ImageAsset> loadingFrameArt();

// Every image above, in catalogue order.
std::vector<ImageAsset> allImages();

// Runs cr in a 0..100 square coordinate space laid over a width x height image.
void useUnitSquare(cairo_t* cr, int width, int height);

}  // namespace gridlark::assetgen
