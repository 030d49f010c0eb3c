#include "roomclient/HmacSha1.h"

#include <cstring>
#include <string_view>

#include "protocol/Sha1.h"

namespace GridlarkGame {

namespace {

std::string_view bytes(const unsigned char* data, int length) {
    if (data == nullptr || length <= 0) return {};
    return {reinterpret_cast<const char*>(data), static_cast<size_t>(length)};
}

}  // namespace

void CHMAC_SHA1::HMAC_SHA1(const unsigned char* text, int textLength, const unsigned char* key,
                           int keyLength, unsigned char* digest) {
    auto d = gridlark::protocol::hmacSha1(bytes(key, keyLength), bytes(text, textLength));
    std::memcpy(digest, d.data(), d.size());
}

}  // namespace GridlarkGame
