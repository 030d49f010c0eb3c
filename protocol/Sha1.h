// SHA-1 (FIPS 180) and HMAC-SHA1 (RFC 2104), for the login signature and device-token digests;
// not for anything that needs collision resistance.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gridlark::protocol {

using Sha1Digest = std::array<uint8_t, 20>;

class Sha1 {
public:
    static constexpr size_t kBlockSize = 64;

    Sha1();
    void update(const void* data, size_t len);
    Sha1Digest finish();  // pads the message; the hasher is spent afterwards

private:
    void block(const uint8_t* p);

    uint32_t h_[5];
    uint8_t buf_[kBlockSize];
    size_t bufLen_ = 0;
    uint64_t totalBytes_ = 0;
};

Sha1Digest sha1(std::string_view data);
// A key longer than one block is first replaced by its SHA-1; a shorter one is zero-padded.
Sha1Digest hmacSha1(std::string_view key, std::string_view message);

}  // namespace gridlark::protocol
