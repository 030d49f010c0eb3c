// Text the server relays to other devices must be valid UTF-8: the devices read it as JSON.
#pragma once
#include <string_view>

namespace gridlark::server {

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool validUtf8(std::string_view text);

}  // namespace gridlark::server
