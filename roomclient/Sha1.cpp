/*
 * Computes a SHA-1 digest over data that may arrive in pieces. Update collects bytes in a 64-byte
 * block and runs transform on each full one, which folds it into the five state words; Final pads
 * through the same path and writes the digest that GetHash copies. Final changes the running
 * state, so call Reset before hashing another message with the same object.
 */
#include "roomclient/Sha1.h"

#include <cstring>

namespace GridlarkGame {

namespace {

// n must be 1 to 31, since a shift by 32 is undefined; the calls here use 1, 5 and 30.
uint32_t rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

uint32_t loadBigEndian(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

void CSHA1::Reset() {
    state_[0] = 0x67452301u;
    state_[1] = 0xEFCDAB89u;
    state_[2] = 0x98BADCFEu;
    state_[3] = 0x10325476u;
    state_[4] = 0xC3D2E1F0u;
    bitCount_ = 0;
    blockUsed_ = 0;
    std::memset(digest_, 0, sizeof digest_);
}

void CSHA1::transform(const unsigned char* block) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i) w[i] = loadBigEndian(block + 4 * i);
    for (int i = 16; i < 80; ++i) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        uint32_t t = rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = t;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
}

void CSHA1::Update(const unsigned char* data, size_t length) {
    bitCount_ += uint64_t(length) * 8;
    while (length > 0) {
        // Takes what still fits: 100 bytes into an empty block go in as 64, then 36.
        size_t take = kBlockSize - blockUsed_;
        if (take > length) take = length;
        std::memcpy(block_ + blockUsed_, data, take);
        blockUsed_ += take;
        data += take;
        length -= take;
        if (blockUsed_ == kBlockSize) {
            transform(block_);
            blockUsed_ = 0;
        }
    }
}

void CSHA1::Final() {
    // Saved first, because the padding also goes through Update and would be counted.
    uint64_t bits = bitCount_;
    unsigned char pad = 0x80;
    Update(&pad, 1);
    // Zeros run up to offset 56, through a new block if needed: a 60-byte message has 61 bytes
    // after the marker, so 3 zeros finish that block and 56 start the next.
    unsigned char zero = 0;
    while (blockUsed_ != kBlockSize - 8) Update(&zero, 1);
    unsigned char length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    // These 8 bytes fill the block exactly, which triggers the last transform.
    Update(length, 8);
    for (int i = 0; i < 5; ++i) {
        digest_[4 * i] = static_cast<unsigned char>(state_[i] >> 24);
        digest_[4 * i + 1] = static_cast<unsigned char>(state_[i] >> 16);
        digest_[4 * i + 2] = static_cast<unsigned char>(state_[i] >> 8);
        digest_[4 * i + 3] = static_cast<unsigned char>(state_[i]);
    }
}

void CSHA1::GetHash(unsigned char* out) const { std::memcpy(out, digest_, kDigestSize); }

}  // namespace GridlarkGame
