// Mock-ups of assembled scenes for the contact sheet, drawn from the files in folder.
#pragma once

#include <string>

#include <cairo.h>

namespace gridlark::assetgen {

// The daily wheel's layer at scale preview pixels per design point, wheel turned clockwise by turn degrees.
void drawSpinPreview(cairo_t* cr, const std::string& folder, double scale, double turn);
// The menu with its header, tables and bonus buttons, plus two seat panels in a corner.
void drawMenuPreview(cairo_t* cr, const std::string& folder, double scale);
// The 4 x 7 board with some lines drawn and some boxes won, at scale pixels per point.
void drawBoardPreview(cairo_t* cr, const std::string& folder, double scale);

}  // namespace gridlark::assetgen
