// Writing images and the spinner sheet, and the run over every asset.
#include "tools/assetgen/Writers.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/assetgen/PngFile.h"

namespace gridlark::assetgen {

namespace {

bool saveSurface(cairo_surface_t* surface, const std::string& path) {
    if (!writeRgbaPng(surface, path)) {
        std::fprintf(stderr, "gridlark-assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// The surface starts fully transparent, so whatever draw leaves untouched stays clear. The caller
// owns the result and must destroy it.
cairo_surface_t* render(int width, int height, const DrawFn& draw) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    draw(cr, width, height);
    cairo_destroy(cr);
    return surface;
}

// Eight 84 px frames in a 4 by 2 grid need 2 + 4 * 86 = 346 by 2 + 2 * 86 = 174 px. Recheck this
// fit when the frame size changes.
constexpr int kSheetWidth = 512, kSheetHeight = 256, kSheetGap = 2;

}  // namespace

bool saveImageFile(cairo_surface_t* surface, const std::string& path) { return saveSurface(surface, path); }

bool writeImage(const ImageAsset& asset, const std::string& folder) {
    cairo_surface_t* surface = render(asset.width, asset.height, asset.draw);
    bool ok = saveSurface(surface, folder + "/" + asset.file);
    cairo_surface_destroy(surface);
    return ok;
}

// Draws the frames and writes their list from the same x and y, which keeps the coordinates in the
// list in step with the picture.
bool writeLoadingSheet(const std::string& folder) {
    const int size = loadingFramePixels();
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSheetWidth, kSheetHeight);
    cairo_t* cr = cairo_create(sheet);
    std::string list = "# gridlark sprite sheet 1\ntexture loading1.png\n";
    for (int i = 0; i < 8; ++i) {
        // Frame 5 is column 1, row 1, so both x and y are 2 + 86 = 88.
        int x = kSheetGap + (i % 4) * (size + kSheetGap), y = kSheetGap + (i / 4) * (size + kSheetGap);
        cairo_surface_t* frame = render(size, size, loadingFrameDrawing(i));
        cairo_set_source_surface(cr, frame, x, y);
        cairo_paint(cr);
        cairo_surface_destroy(frame);
        list += "frame loading" + std::to_string(i) + ".png " + std::to_string(x) + " " + std::to_string(y) + " " +
                std::to_string(size) + " " + std::to_string(size) + "\n";
    }
    cairo_destroy(cr);
    bool ok = saveSurface(sheet, folder + "/loading1.png");
    cairo_surface_destroy(sheet);
    std::ofstream out(folder + "/loading1.plist", std::ios::binary | std::ios::trunc);
    out << list;
    // Closed before the test so that errors from the final flush are seen too.
    out.close();
    if (!out) {
        std::fprintf(stderr, "gridlark-assetgen: cannot write %s/loading1.plist\n", folder.c_str());
        return false;
    }
    return ok;
}

bool writeAllAssets(const std::string& folder) {
    std::error_code error;
    // Also creates folder itself when it is missing. This has to come first, as the writers below
    // only open files.
    std::filesystem::create_directories(folder + "/fonts", error);
    if (error) {
        std::fprintf(stderr, "gridlark-assetgen: cannot create %s/fonts: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    bool ok = true;
    // The call stands before "&& ok", so one failure does not stop the remaining assets from being
    // written; the same holds for the lines below.
    for (const auto& asset : allImages()) ok = writeImage(asset, folder) && ok;
    ok = writeLoadingSheet(folder) && ok;
    ok = writeBitmapFont(folder) && ok;
    ok = writeSounds(folder) && ok;
    return ok;
}

}  // namespace gridlark::assetgen
