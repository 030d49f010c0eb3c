#include "engine/ui/GraphemeBoundary.h"

#include <pango/pango.h>

#include <vector>

#include "engine/ui/Utf8Text.h"

namespace engine::ui {

// Pango's cursor positions follow the Unicode grapheme cluster rules. Text that is not valid UTF-8 has
// no clusters to keep: every code point index is a boundary.
int graphemeBoundaryAtOrBefore(const std::string& s, int index) {
    if (!g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) return index;
    const int count = utf8Length(s);
    std::vector<PangoLogAttr> attrs(static_cast<size_t>(count) + 1);
    pango_get_log_attrs(s.data(), static_cast<int>(s.size()), -1, pango_language_get_default(), attrs.data(),
                        count + 1);
    while (index > 0 && !attrs[static_cast<size_t>(index)].is_cursor_position) --index;
    return index;
}

}  // namespace engine::ui
