#include "engine/render/PangoText.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cstdlib>

#include "engine/AssetPath.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/render/FontNames.h"

namespace engine {

namespace {

PangoContext* context = nullptr;
bool released = false;

PangoAlignment pangoAlignment(TextHAlignment h) {
    switch (h) {
        case TextHAlignment::CENTER: return PANGO_ALIGN_CENTER;
        case TextHAlignment::RIGHT: return PANGO_ALIGN_RIGHT;
        default: return PANGO_ALIGN_LEFT;
    }
}

}  // namespace

// The family and weight fontconfig knows for a font file.
static bool listedFace(const std::string& path, FontFace& face) {
    FcPattern* query = FcPatternCreate();
    FcPatternAddString(query, FC_FILE, reinterpret_cast<const FcChar8*>(path.c_str()));
    FcObjectSet* wanted = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, nullptr);
    FcFontSet* found = FcFontList(nullptr, query, wanted);
    bool ok = false;
    if (found && found->nfont > 0) {
        FcChar8* family = nullptr;
        int weight = FC_WEIGHT_REGULAR;
        if (FcPatternGetString(found->fonts[0], FC_FAMILY, 0, &family) == FcResultMatch && family) {
            FcPatternGetInteger(found->fonts[0], FC_WEIGHT, 0, &weight);
            face = {internFontFamily(reinterpret_cast<const char*>(family)), weight >= FC_WEIGHT_BOLD};
            ok = true;
        }
    }
    if (found) FcFontSetDestroy(found);
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(query);
    return ok;
}

// A font file's face; a file fontconfig does not know yet (one shipped with the assets) joins
// its fonts first.
static bool faceOfFile(const std::string& path, FontFace& face) {
    if (listedFace(path, face)) return true;
    if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str()))) return false;
    // Pango caches what it learnt from fontconfig, so it must be told that the font set has
    // changed before the new family can be used.
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(pango_cairo_font_map_get_default()));
    return listedFace(path, face);
}

FontFace resolveFontFace(const std::string& fontName) {
    if (isFontFileName(fontName)) {
        FontFace face{};
        std::string path = resolveAssetPath(fontName);
        if (!path.empty() && faceOfFile(path, face)) return face;
    }
    return standInFontFace(fontName);
}

// Hands our Pango objects back at exit. Fontconfig's own cache is left alone: FcFini() asserts
// when cairo still holds fonts from it, aborting the process at exit (the sanitizer run
// suppresses fontconfig's never-freed cache instead).
static void releaseTextLibraries() {
    releasePangoContext();
    pango_cairo_font_map_set_default(nullptr);
    released = true;
}

bool textLibrariesReleased() { return released; }

PangoContext* sharedPangoContext() {
    if (context) return context;
    // A static initialiser runs once, so the exit handler is registered a single time even if the
    // context is released and built again.
    static bool registered = (std::atexit(releaseTextLibraries), true);
    (void)registered;
    PangoFontMap* map = pango_cairo_font_map_get_default();
    context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    // With metric hinting off, glyph advances keep their fractions. Together with the unrounded
    // positions set below, this lets line widths scale evenly instead of snapping to whole units.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

void releasePangoContext() {
    if (context) g_object_unref(context);
    context = nullptr;
}

// Text from outside (a name from the server, a settings value) may not be valid UTF-8: its bad
// bytes show as replacement marks instead of Pango's warning and a layout of garbage.
static void setLayoutText(PangoLayout* layout, const std::string& text) {
    // Validation with an explicit length also fails on an embedded NUL byte, so such text takes
    // the repair path too.
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
        pango_layout_set_text(layout, text.data(), int(text.size()));
        return;
    }
    gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    // The repaired copy can differ in length from the input, so Pango measures it up to its
    // terminator.
    pango_layout_set_text(layout, valid, -1);
    g_free(valid);
}

// Applies all of the style except height and vAlign: lines beyond the box height are not cut here,
// and drawText does the vertical placing.
PangoLayout* createTextLayout(const std::string& text, const TextStyle& style) {
    PangoLayout* layout = pango_layout_new(sharedPangoContext());
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, style.family ? style.family : "Liberation Sans");
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in device units, so the screen's DPI does not alter it. Sizes below 1,
    // zero included, are raised to 1.
    pango_font_description_set_absolute_size(font, std::max(1.0f, style.size) * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    // Without a width, lines break only where the text itself breaks them. With one, lines wrap
    // between words, and inside a word only when it does not fit on a line.
    if (style.width > 0) {
        pango_layout_set_width(layout, int(style.width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(layout, pangoAlignment(style.hAlign));
    setLayoutText(layout, text);
    return layout;
}

// Uses the logical rectangle, which covers full line heights and advances, rather than the ink. A
// height therefore does not depend on which letters occur. Pango counts 1024 units to the point.
void layoutExtent(PangoLayout* layout, float& width, float& height) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    width = float(logical.width) / PANGO_SCALE;
    height = float(logical.height) / PANGO_SCALE;
}

TextMetrics measureText(const std::string& text, const TextStyle& style) {
    PangoLayout* layout = createTextLayout(text, style);
    float w = 0, h = 0;
    layoutExtent(layout, w, h);
    TextMetrics m;
    m.lines = pango_layout_get_line_count(layout);
    // Taken from the laid-out height, before a fixed style height replaces it. Two lines totalling
    // 40 give 20 whatever the box.
    m.lineHeight = m.lines > 0 ? h / float(m.lines) : 0;
    m.missingGlyphs = pango_layout_get_unknown_glyphs_count(layout);
    // Pango gives an empty text one line of the font's height. The line metrics keep that, while
    // the size becomes zero except where the style fixes it.
    if (text.empty()) {
        w = 0;
        h = 0;
    }
    m.size = Size(style.width > 0 ? style.width : w, style.height > 0 ? style.height : h);
    g_object_unref(layout);
    return m;
}

}  // namespace engine
