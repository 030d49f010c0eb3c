/*
 * Computes HMAC-SHA1 by running one hasher up to three times: over an overlong key, over the inner
 * pad and text, and over the outer pad and inner digest. The hasher is shared state, so one object
 * must not serve two threads at once.
 */
#include "roomclient/HmacSha1.h"

#include <cstring>

namespace GridlarkGame {

void CHMAC_SHA1::HMAC_SHA1(const unsigned char* text, int textLength, const unsigned char* key,
                           int keyLength, unsigned char* digest) {
    unsigned char paddedKey[CSHA1::kBlockSize] = {};
    // A key of exactly 64 bytes is copied as it is. A hashed key fills 20 bytes and leaves 44
    // zeros.
    if (keyLength > CSHA1::kBlockSize) {
        sha1_.Reset();
        sha1_.Update(key, static_cast<size_t>(keyLength));
        sha1_.Final();
        sha1_.GetHash(paddedKey);
    } else if (keyLength > 0) {
        std::memcpy(paddedKey, key, static_cast<size_t>(keyLength));
    }

    unsigned char pad[CSHA1::kBlockSize];
    for (int i = 0; i < CSHA1::kBlockSize; ++i) pad[i] = paddedKey[i] ^ 0x36;
    sha1_.Reset();
    sha1_.Update(pad, sizeof pad);
    if (textLength > 0) sha1_.Update(text, static_cast<size_t>(textLength));
    sha1_.Final();
    unsigned char inner[CSHA1::kDigestSize];
    // The inner digest must be copied out before the next Reset.
    sha1_.GetHash(inner);

    for (int i = 0; i < CSHA1::kBlockSize; ++i) pad[i] = paddedKey[i] ^ 0x5C;
    sha1_.Reset();
    sha1_.Update(pad, sizeof pad);
    sha1_.Update(inner, sizeof inner);
    sha1_.Final();
    sha1_.GetHash(digest);
}

}  // namespace GridlarkGame
