// SHA-1 (FIPS 180). Used only for the login signature's HMAC; not for anything that needs
// collision resistance.
#pragma once

#include <cstddef>
#include <cstdint>

namespace GridlarkGame {

class CSHA1 {
public:
    static constexpr int kDigestSize = 20;
    static constexpr int kBlockSize = 64;

    CSHA1() { Reset(); }
    void Reset();
    void Update(const unsigned char* data, size_t length);
    void Final();                          // pads the message; the hash is ready afterwards
    void GetHash(unsigned char* out) const;  // 20 bytes, valid after Final

private:
    void transform(const unsigned char* block);

    uint32_t state_[5];
    uint64_t bitCount_ = 0;
    unsigned char block_[kBlockSize];
    size_t blockUsed_ = 0;
    unsigned char digest_[kDigestSize];
};

}  // namespace GridlarkGame
