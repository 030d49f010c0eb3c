// Standard Base64 (RFC 4648 alphabet, '=' padding).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gridlark::protocol {

// Every 3 bytes become 4 characters; a final 1 or 2 bytes are zero-filled and padded with '='.
std::string base64Encode(const uint8_t* bytes, size_t length);
// Reads up to the end, the first '=' or the first character outside the alphabet; a final
// group of k characters (2 or 3) gives k - 1 bytes.
std::string base64Decode(std::string_view text);

}  // namespace gridlark::protocol
