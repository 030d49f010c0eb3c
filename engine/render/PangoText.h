// Pango set-up shared by measuring and drawing (internal to the renderer's .cpp files).
#pragma once

#include <pango/pangocairo.h>

#include <string>

#include "engine/Renderer.h"

namespace engine {

// The one Pango context for layouts: no hinting, so a layout measures the same at any scale.
PangoContext* sharedPangoContext();

// A new layout (caller unrefs) set up with the text and style.
PangoLayout* createTextLayout(const std::string& text, const TextStyle& style);

// The logical extent of a layout in design points.
void layoutExtent(PangoLayout* layout, float& width, float& height);

// Releases the shared context (a later call builds a new one).
void releasePangoContext();

// True once the font libraries were shut down at exit; layouts still alive then are left alone.
bool textLibrariesReleased();

}  // namespace engine
