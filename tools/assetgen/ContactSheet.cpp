// A single picture of every generated image with its file name, on a checker
// board so transparency shows, plus a line set in the bitmap font.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Preview.h"
#include "tools/assetgen/Writers.h"

namespace gridlark::assetgen {
namespace {

// A cell is 190 px wide around a 170 px picture area, leaving 10 px on each side. The row pitch is
// kPicture + kLabel + 8 = 202 px; writeContactSheet spells that sum out for the height, the cell
// positions and the font strip, so change all three together.
constexpr int kCell = 190, kPicture = 170, kColumns = 10, kLabel = 24, kFontRow = 90;

void checker(cairo_t* cr, double x, double y, double w, double h) {
    for (double cy = 0; cy < h; cy += 10)
        for (double cx = 0; cx < w; cx += 10) {
            bool dark = (static_cast<int>(cx / 10) + static_cast<int>(cy / 10)) % 2;
            // Tiles at the right and bottom edges are cut to fit: for w = 48 the last column is 8
            // px wide, so the board never sticks out past the image.
            cairo_rectangle(cr, x + cx, y + cy, std::min(10.0, w - cx), std::min(10.0, h - cy));
            cairo_set_source_rgb(cr, dark ? 0.42 : 0.55, dark ? 0.45 : 0.58, dark ? 0.5 : 0.63);
            cairo_fill(cr);
        }
}

void drawCell(cairo_t* cr, cairo_surface_t* image, const std::string& name, int x, int y) {
    int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    // Capped at 1, so small images keep their real size and only large ones shrink: a 340 px wide
    // image gets 0.5, a 48 px icon stays 48 px.
    double scale = std::min(1.0, double(kPicture) / std::max(w, h));
    double dw = w * scale, dh = h * scale;
    double left = x + (kCell - dw) / 2, top = y + (kPicture - dh) / 2 + 4;
    checker(cr, left, top, dw, dh);
    // The translation and scale must not reach the label below or the cells drawn later on the
    // same context.
    cairo_save(cr);
    cairo_translate(cr, left, top);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    TextStyle style;
    style.size = 12;
    style.fill = hex(0x222222);
    // The label gives the file's own pixel size, not the scaled size shown.
    drawTextCentred(cr, name + " " + std::to_string(w) + "x" + std::to_string(h), x + kCell / 2.0,
                    y + kPicture + kLabel / 2.0 + 4, style);
}

std::vector<std::string> sheetFiles() {
    std::vector<std::string> files;
    for (const auto& asset : allImages()) files.push_back(asset.file);
    files.push_back("loading1.png");
    files.push_back("fonts/font.png");
    return files;
}

}  // namespace

// Reads the images back from disk, so the assets must already have been written to folder. An
// unreadable one is reported and leaves its cell blank; the rest are still drawn and the result is
// false.
bool writeContactSheet(const std::string& folder, const std::string& file) {
    auto files = sheetFiles();
    // Rounds up so a partly filled last row counts: 23 files give (23 + 9) / 10 = 3 rows.
    int rows = (static_cast<int>(files.size()) + kColumns - 1) / kColumns;
    int width = kColumns * kCell, height = rows * (kPicture + kLabel + 8) + kFontRow;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    bool ok = true;
    for (size_t i = 0; i < files.size(); ++i) {
        std::string path = folder + "/" + files[i];
        // On failure Cairo returns a surface in an error state rather than null, so the destroy
        // below applies to both branches.
        cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "gridlark-assetgen: cannot read %s\n", path.c_str());
            ok = false;
        } else {
            drawCell(cr, image, files[i], static_cast<int>(i % kColumns) * kCell,
                     static_cast<int>(i / kColumns) * (kPicture + kLabel + 8));
        }
        cairo_surface_destroy(image);
    }
    // The font is built afresh in memory, so this sample does not depend on the font files in
    // folder.
    BitmapFont font;
    buildBitmapFont(&font);
    double y = rows * (kPicture + kLabel + 8) + 10;
    cairo_rectangle(cr, 0, y - 5, width, kFontRow);
    cairo_set_source_rgb(cr, 0.16, 0.21, 0.58);
    cairo_fill(cr);
    drawBitmapText(cr, font, "Select Table  -  fonts/font.fnt: ABC xyz 0123456789 !?$%&()", 20, y + 15);
    cairo_destroy(cr);
    if (cairo_surface_write_to_png(sheet, file.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "gridlark-assetgen: cannot write %s\n", file.c_str());
        ok = false;
    }
    cairo_surface_destroy(sheet);
    return ok;
}

}  // namespace gridlark::assetgen

namespace gridlark::assetgen {

// Places three previews side by side, each 480 units wide at scale 2. The width is 3 * 960 plus
// two 20 px gaps, 2920 px. The translations add up, putting the third preview at x = 1960, so each
// preview has to leave the context's transformation as it found it.
bool writePreviews(const std::string& folder, const std::string& file) {
    const double scale = 2.0;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(1440 * scale) + 40,
                                                        static_cast<int>(320 * scale));
    cairo_t* cr = cairo_create(sheet);
    drawSpinPreview(cr, folder, scale, 1234);
    cairo_translate(cr, 480 * scale + 20, 0);
    drawBoardPreview(cr, folder, scale);
    cairo_translate(cr, 480 * scale + 20, 0);
    drawMenuPreview(cr, folder, scale);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(sheet, file.c_str()) == CAIRO_STATUS_SUCCESS;
    if (!ok) std::fprintf(stderr, "gridlark-assetgen: cannot write %s\n", file.c_str());
    cairo_surface_destroy(sheet);
    return ok;
}

}  // namespace gridlark::assetgen
