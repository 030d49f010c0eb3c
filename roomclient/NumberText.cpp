/*
 * Converts an int to decimal text and reads a big-endian int from raw bytes.
 */
#include "roomclient/NumberText.h"

#include <cstdint>

namespace GridlarkGame {

std::string ItoA(int value) { return std::to_string(value); }

int bytesToInteger(const char* data, int index) {
    // Unsigned bytes avoid sign extension: 00 00 00 80 gives 128.
    const auto* p = reinterpret_cast<const unsigned char*>(data) + index;
    uint32_t v = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    return static_cast<int>(v);
}

}  // namespace GridlarkGame
