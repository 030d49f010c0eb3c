// The font names the scenes write, mapped to installed families without any font library, so
// every renderer names the same faces.
#pragma once

#include <string>

#include "engine/Renderer.h"

namespace engine {

// The same family string for the same name, alive for the whole run.
const char* internFontFamily(const std::string& family);

// True for a name ending in .ttf or .otf (any case).
bool isFontFileName(const std::string& fontName);

// The face for a name no font file answers: the usual stand-ins for the faces the scenes name
// ("fonts/Arial Bold.ttf" is Liberation Sans bold, "Marker Felt" a free rounded face); any other
// file name is the family of its stem, any other name a family as it is.
FontFace standInFontFace(const std::string& fontName);

}  // namespace engine
