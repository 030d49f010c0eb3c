#include "roomclient/Sha1.h"

#include <cstring>

namespace GridlarkGame {

void CSHA1::Reset() {
    hasher_ = gridlark::protocol::Sha1{};
    digest_ = {};
}

void CSHA1::Update(const unsigned char* data, size_t length) { hasher_.update(data, length); }

void CSHA1::Final() { digest_ = hasher_.finish(); }

void CSHA1::GetHash(unsigned char* out) const { std::memcpy(out, digest_.data(), digest_.size()); }

}  // namespace GridlarkGame
