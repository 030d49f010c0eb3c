// SHA-1 (FIPS 180) under the client's names, over the shared protocol hasher. Used only for the
// login signature's HMAC; not for anything that needs collision resistance.
#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/Sha1.h"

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
    gridlark::protocol::Sha1 hasher_;
    gridlark::protocol::Sha1Digest digest_{};
};

}  // namespace GridlarkGame
