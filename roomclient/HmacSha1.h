// HMAC (RFC 2104) over SHA-1 under the client's names. The text is streamed through the hasher,
// so a text of any length is safe (no fixed-size work buffer to overrun).
#pragma once

namespace GridlarkGame {

class CHMAC_SHA1 {
public:
    // Writes the 20-byte HMAC-SHA1 of text under key into digest. A key longer than 64 bytes is
    // first replaced by its SHA-1; a shorter one is zero-padded to 64.
    void HMAC_SHA1(const unsigned char* text, int textLength, const unsigned char* key, int keyLength,
                   unsigned char* digest);
};

}  // namespace GridlarkGame
