#include "roomclient/Base64.h"

#include "protocol/Base64.h"

std::string base64_encode(unsigned char const* bytes, unsigned int length) {
    return gridlark::protocol::base64Encode(bytes, length);
}

std::string base64_decode(const std::string& text) { return gridlark::protocol::base64Decode(text); }
