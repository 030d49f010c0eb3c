// SHA-1 (FIPS 180) and HMAC-SHA1 (RFC 2104), only for checking login signatures.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gridlark::server {

using Sha1Digest = std::array<uint8_t, 20>;

class Sha1 {
public:
    Sha1();
    void update(const void* data, size_t len);
    Sha1Digest finish();

private:
    void block(const uint8_t* p);

    uint32_t h_[5];
    uint8_t buf_[64];
    size_t bufLen_ = 0;
    uint64_t totalBytes_ = 0;
};

Sha1Digest sha1(std::string_view data);
Sha1Digest hmacSha1(std::string_view key, std::string_view message);

}  // namespace gridlark::server
