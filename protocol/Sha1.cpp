#include "protocol/Sha1.h"

#include <algorithm>
#include <cstring>

namespace gridlark::protocol {

namespace {
uint32_t rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }
}  // namespace

Sha1::Sha1() : h_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u} {}

void Sha1::block(const uint8_t* p) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t{p[4 * i]} << 24) | (uint32_t{p[4 * i + 1]} << 16) |
               (uint32_t{p[4 * i + 2]} << 8) | p[4 * i + 3];
    for (int i = 16; i < 80; ++i) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) { f = (b & c) | (~b & d); k = 0x5A827999u; }
        else if (i < 40) { f = b ^ c ^ d; k = 0x6ED9EBA1u; }
        else if (i < 60) { f = (b & c) | (b & d) | (c & d); k = 0x8F1BBCDCu; }
        else { f = b ^ c ^ d; k = 0xCA62C1D6u; }
        uint32_t t = rotl(a, 5) + f + e + k + w[i];
        e = d; d = c; c = rotl(b, 30); b = a; a = t;
    }
    h_[0] += a; h_[1] += b; h_[2] += c; h_[3] += d; h_[4] += e;
}

void Sha1::update(const void* data, size_t len) {
    const auto* p = static_cast<const uint8_t*>(data);
    totalBytes_ += len;
    while (len > 0) {
        size_t take = std::min(len, sizeof buf_ - bufLen_);
        std::memcpy(buf_ + bufLen_, p, take);
        bufLen_ += take; p += take; len -= take;
        if (bufLen_ == sizeof buf_) { block(buf_); bufLen_ = 0; }
    }
}

Sha1Digest Sha1::finish() {
    uint64_t bits = totalBytes_ * 8;
    uint8_t pad = 0x80;
    update(&pad, 1);
    uint8_t zero = 0;
    while (bufLen_ != 56) update(&zero, 1);
    uint8_t len[8];
    for (int i = 0; i < 8; ++i) len[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    update(len, 8);
    Sha1Digest out;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<uint8_t>(h_[i] >> (24 - 8 * j));
    return out;
}

Sha1Digest sha1(std::string_view data) {
    Sha1 s;
    s.update(data.data(), data.size());
    return s.finish();
}

Sha1Digest hmacSha1(std::string_view key, std::string_view message) {
    uint8_t k[Sha1::kBlockSize] = {};
    if (key.size() > Sha1::kBlockSize) {
        Sha1Digest d = sha1(key);
        std::memcpy(k, d.data(), d.size());
    } else if (!key.empty()) {
        std::memcpy(k, key.data(), key.size());
    }
    uint8_t ipad[Sha1::kBlockSize], opad[Sha1::kBlockSize];
    for (size_t i = 0; i < Sha1::kBlockSize; ++i) { ipad[i] = k[i] ^ 0x36; opad[i] = k[i] ^ 0x5c; }
    Sha1 inner;
    inner.update(ipad, sizeof ipad);
    inner.update(message.data(), message.size());
    Sha1Digest innerDigest = inner.finish();
    Sha1 outer;
    outer.update(opad, sizeof opad);
    outer.update(innerDigest.data(), innerDigest.size());
    return outer.finish();
}

}  // namespace gridlark::protocol
