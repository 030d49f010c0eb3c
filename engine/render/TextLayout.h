// Text measuring and font naming shared by labels and the renderer, so what a label measures is
// what the renderer draws.
#pragma once

#include <string>

#include "engine/Renderer.h"

namespace engine {

// The installed face for a font name as the scenes write it: "fonts/Arial Bold.ttf" and
// "fonts/arial.ttf" become Liberation Sans (bold and regular), "fonts/Marker Felt.ttf" a rounded
// free face, anything else a fontconfig family of that name. The returned family is interned.
struct FontFace {
    const char* family;
    bool bold;
};
FontFace resolveFontFace(const std::string& fontName);

// Lays the text out with the style and returns its box and line metrics (design points).
TextMetrics measureText(const std::string& text, const TextStyle& style);

}  // namespace engine
