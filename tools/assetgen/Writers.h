// The files that are not plain images: the spinner sheet, the bitmap font, the
// sounds, and the contact sheet that shows everything at a glance.
#pragma once

#include <map>
#include <string>

#include "tools/assetgen/Asset.h"

namespace gridlark::assetgen {

// Draws one image asset and writes it under folder. Returns false on an I/O error.
bool writeImage(const ImageAsset& asset, const std::string& folder);
// Writes a surface as an RGBA PNG, reporting a failure on standard error.
bool saveImageFile(cairo_surface_t* surface, const std::string& path);

// Spinner sheet: loading1.png (the texture) and loading1.plist (the frame list).
int loadingFramePixels();
DrawFn loadingFrameDrawing(int frame);
bool writeLoadingSheet(const std::string& folder);

// Bitmap font: fonts/font.fnt and fonts/font.png.
struct Glyph {
    int x, y, width, height, xoffset, yoffset, xadvance;
};
struct BitmapFont {
    cairo_surface_t* page = nullptr;  // owned
    std::map<int, Glyph> glyphs;
    int size = 0, lineHeight = 0, base = 0;
    ~BitmapFont();
};
void buildBitmapFont(BitmapFont* font);
bool writeBitmapFont(const std::string& folder);
// Draws text with the font at (x, y) (top left of the line), tinted by colour.
void drawBitmapText(cairo_t* cr, const BitmapFont& font, const std::string& text, double x, double y);

// Sounds: button-sound.wav, winner.wav, spin-wheel.wav.
bool writeSounds(const std::string& folder);

// One PNG showing every image of folder, each with its file name.
bool writeContactSheet(const std::string& folder, const std::string& file);
// Mock-ups of the spin layer and the board, from the images of folder, at 2 pixels per point.
bool writePreviews(const std::string& folder, const std::string& file);

// Everything above into folder (fonts/ is created). Prints a line per failure.
bool writeAllAssets(const std::string& folder);

}  // namespace gridlark::assetgen
