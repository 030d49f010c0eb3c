// --print-settings: every stored key with its kind and value, one per line.
#pragma once

#include <string>

namespace gridlark {

// "key<TAB>kind<TAB>value" lines in key order; values as the store file holds them (tab,
// line ends and backslash escaped), so each setting stays on one line.
std::string formatSettings();

}  // namespace gridlark
