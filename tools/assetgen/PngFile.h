// Writes a Cairo image surface as an 8-bit RGBA PNG (straight alpha). Cairo's own
// writer drops the alpha channel of fully opaque images, and the game's reader
// expects RGBA in every file.
#pragma once

#include <string>

#include <cairo.h>

namespace gridlark::assetgen {

bool writeRgbaPng(cairo_surface_t* surface, const std::string& path);

}  // namespace gridlark::assetgen
