// Labels for widget texts: the kind of font follows the font name (".ttf"/".otf" a TrueType
// file, ".fnt" a bitmap font, anything else a system family).
#pragma once

#include <string>

#include "engine/Label.h"

namespace engine::ui {

Label* createTextRenderer(const std::string& text, const std::string& fontName, float fontSize);

}  // namespace engine::ui
