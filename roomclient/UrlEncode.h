// Percent-encoding for the login signature and query values. Global namespace.
#pragma once

#include <string>

// Keeps 0-9, A-Z, a-z, '~', '-', '_' and '.'; every other byte becomes '%' and two hex digits.
std::string urlencode(const std::string& text);

// The two upper-case hex digits of a byte, high nibble first.
std::string char2hex(char c);
