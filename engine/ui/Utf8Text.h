// Cutting UTF-8 text. Lengths count code points (a stray byte counts as one); a cut never splits
// a character as a person sees it: not inside a code point, and not inside a cluster such as an
// emoji with a skin tone, a flag, or a letter with its combining accent.
#pragma once

#include <string>

namespace engine::ui {

int utf8Length(const std::string& s);                         // code points
std::string utf8Prefix(const std::string& s, int characters);  // at most that many code points
std::string utf8DropLast(const std::string& s);               // without its last whole character

}  // namespace engine::ui
