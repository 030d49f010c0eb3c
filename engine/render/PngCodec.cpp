// PNG through libpng's simplified interface, which keeps its own error recovery and bounds every
// read to the memory it was given.
#include <png.h>

#include <cstdio>
#include <cstring>

#include "engine/ImageCodecs.h"

namespace engine {

// Decodes into a local buffer and touches the output only on success, so a failed call leaves the
// caller's picture as it was.
bool decodePng(const uint8_t* data, size_t size, int maxDimension, DecodedImage& out, std::string& error) {
    png_image image;
    // libpng requires the struct to be zeroed and its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = std::string("PNG: ") + image.message;
        return false;
    }
    if (!imageSizeAllowed(image.width, image.height, maxDimension, error)) {
        png_image_free(&image);
        return false;
    }
    // Asks libpng to convert whatever the file holds, such as palette or grey, to 8-bit RGBA. It
    // must be set before the next line, as PNG_IMAGE_SIZE depends on the format.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(size_t(PNG_IMAGE_SIZE(image)));
    // A row stride of 0 means tightly packed rows, matching the 4 * width layout of DecodedImage.
    // A successful read also frees libpng's own state.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba = std::move(pixels);
    return true;
}

bool encodePng(const std::string& path, const uint8_t* rgba, int width, int height, bool withAlpha,
               std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    std::vector<uint8_t> rgb;
    const uint8_t* source = rgba;
    if (withAlpha) {
        image.format = PNG_FORMAT_RGBA;
    } else {
        image.format = PNG_FORMAT_RGB;
        // Packs four bytes a pixel into three: pixel 2 is copied from offset 8 to offset 6. The
        // alpha is dropped, not blended.
        rgb.resize(size_t(width) * size_t(height) * 3);
        for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i)
            std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
        source = rgb.data();
    }
    if (!png_image_write_to_file(&image, path.c_str(), 0, source, 0, nullptr)) {
        error = std::string("PNG: ") + image.message;
        return false;
    }
    return true;
}

}  // namespace engine
