/*
 * Converts design points to pixels, lays a 0..100 drawing square over an image of any size, and
 * joins the art groups' image lists in the order allImages names them.
 */
#include "tools/assetgen/Asset.h"

#include <cmath>

namespace gridlark::assetgen {

int px(double points) { return static_cast<int>(std::lround(points * kContentScale)); }

void useUnitSquare(cairo_t* cr, int width, int height) { cairo_scale(cr, width / 100.0, height / 100.0); }

std::vector<ImageAsset> allImages() {
    std::vector<ImageAsset> all;
    for (auto group : {boardArt, buttonArt, avatarArt, wheelArt, tableArt, iconArt, screenArt, loadingFrameArt}) {
        auto part = group();
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

}  // namespace gridlark::assetgen
