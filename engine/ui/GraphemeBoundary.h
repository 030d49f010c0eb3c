// Where a character as a person sees it begins, for cutting text (the desktop asks Pango, the
// browser its own text segmenter).
#pragma once

#include <string>

namespace engine::ui {

// The last code point index at or before `index` where a grapheme cluster begins.
int graphemeBoundaryAtOrBefore(const std::string& s, int index);

}  // namespace engine::ui
