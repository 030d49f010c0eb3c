// Percent-encoding of query values and of the login signature.
#pragma once

#include <string>
#include <string_view>

namespace gridlark::protocol {

// Keeps 0-9, A-Z, a-z, '~', '-', '_' and '.'; every other byte becomes '%' and two hex digits.
std::string urlEncode(std::string_view text);
// The two upper-case hex digits of a byte, high nibble first.
std::string hexByte(unsigned char byte);

}  // namespace gridlark::protocol
