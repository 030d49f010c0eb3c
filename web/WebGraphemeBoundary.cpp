// Grapheme clusters from the browser's own segmenter (Intl.Segmenter), so a cut never splits an
// emoji with its skin tone, a flag or a letter with its accent.
#include <emscripten/emscripten.h>

#include "engine/ui/GraphemeBoundary.h"

// The code point index of the last cluster start at or before `index`; text that is not valid
// UTF-8 (or a browser without a segmenter) has every code point as a boundary.
EM_JS(int, webGraphemeBoundary, (const char* text, int length, int index), {
    const bytes = HEAPU8.subarray(text, text + length);
    let s;
    try {
        s = new TextDecoder('utf-8', {fatal: true}).decode(bytes);
    } catch (e) {
        return index;
    }
    if (typeof Intl === 'undefined' || !Intl.Segmenter) return index;
    let best = 0, codePoints = 0;
    for (const g of new Intl.Segmenter().segment(s)) {
        if (codePoints > index) break;
        best = codePoints;
        codePoints += Array.from(g.segment).length;
    }
    return codePoints <= index ? codePoints : best;
});

namespace engine::ui {

int graphemeBoundaryAtOrBefore(const std::string& s, int index) {
    return webGraphemeBoundary(s.data(), int(s.size()), index);
}

}  // namespace engine::ui
