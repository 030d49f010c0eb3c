// Text measuring for the web build: the browser lays the text out (library_canvas.js), with the
// same wrapping the renderer draws, so a label measures what the canvas shows.
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/render/FontNames.h"

extern "C" void canvasMeasure(const char* text, const char* family, int bold, int italic, float size, float wrapWidth,
                              float* out);

namespace engine {

// The browser has no font files to read a family from: every name maps to its stand-in, and
// the page's font stack covers every script.
FontFace resolveFontFace(const std::string& fontName) { return standInFontFace(fontName); }

TextMetrics measureText(const std::string& text, const TextStyle& style) {
    float out[3] = {0, 0, 0};
    canvasMeasure(text.c_str(), style.family ? style.family : "Liberation Sans", style.bold, style.italic,
                  style.size < 1 ? 1 : style.size, style.width, out);
    TextMetrics m;
    m.lines = int(out[2]);
    m.lineHeight = m.lines > 0 ? out[1] / float(m.lines) : 0;
    float w = text.empty() ? 0 : out[0], h = text.empty() ? 0 : out[1];
    m.size = Size(style.width > 0 ? style.width : w, style.height > 0 ? style.height : h);
    return m;
}

}  // namespace engine
