// PNG and JPEG coding behind one small interface. Decoders take untrusted bytes: they refuse
// anything malformed, truncated or over the size limits, and never read past the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight RGBA, row-major, 4 * width bytes a row
};

constexpr long kMaxImagePixels = 24L * 1024 * 1024;  // larger pictures are refused before allocating

bool isPngData(const uint8_t* data, size_t size);
bool isJpegData(const uint8_t* data, size_t size);

// Each returns false with a short reason in `error`.
bool decodePng(const uint8_t* data, size_t size, int maxDimension, DecodedImage& out, std::string& error);
bool decodeJpeg(const uint8_t* data, size_t size, int maxDimension, DecodedImage& out, std::string& error);
bool encodePng(const std::string& path, const uint8_t* rgba, int width, int height, bool withAlpha,
               std::string& error);
bool encodeJpeg(const std::string& path, const uint8_t* rgba, int width, int height, int quality,
                std::string& error);

// Checks a decoded picture's dimensions against the limits.
bool imageSizeAllowed(long width, long height, int maxDimension, std::string& error);

}  // namespace engine
