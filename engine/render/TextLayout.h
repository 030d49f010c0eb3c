// Text measuring and font naming shared by labels and the renderer, so what a label measures is
// what the renderer draws.
#pragma once

#include <string>

#include "engine/Renderer.h"

namespace engine {

// The installed face for a font name as the scenes write it. A font file name is found through
// FileUtils (which maps "fonts/Arial Bold.ttf" and "fonts/arial.ttf" to Liberation Sans and
// "fonts/Marker Felt.ttf" to a free rounded face) and its family read from the file; any other
// name is a fontconfig family. The returned family is interned.
struct FontFace {
    const char* family;
    bool bold;
};
FontFace resolveFontFace(const std::string& fontName);

// Lays the text out with the style and returns its box and line metrics (design points).
TextMetrics measureText(const std::string& text, const TextStyle& style);

}  // namespace engine
