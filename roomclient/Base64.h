// Standard Base64 (RFC 4648 alphabet, '=' padding). Global namespace, as the login code expects.
#pragma once

#include <string>

// Every 3 bytes become 4 characters; a final 1 or 2 bytes are zero-filled and padded with '='.
std::string base64_encode(unsigned char const* bytes, unsigned int length);

// Reads up to the end, the first '=' or the first character outside the alphabet.
std::string base64_decode(const std::string& text);
