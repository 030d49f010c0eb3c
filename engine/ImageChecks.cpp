// The checks every image decoder shares: what kind of data it is and whether its size is allowed.
#include <cstring>

#include "engine/ImageCodecs.h"

namespace engine {

bool isPngData(const uint8_t* data, size_t size) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= 8 && std::memcmp(data, sig, 8) == 0;
}

bool imageSizeAllowed(long width, long height, int maxDimension, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "empty picture";
        return false;
    }
    if (width > maxDimension || height > maxDimension || width * height > kMaxImagePixels) {
        error = "picture too large (" + std::to_string(width) + "x" + std::to_string(height) + ")";
        return false;
    }
    return true;
}

bool isJpegData(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

}  // namespace engine
