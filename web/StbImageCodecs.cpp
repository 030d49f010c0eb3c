// PNG and JPEG decoding for the web build with stb_image (Debian's libstb-dev, a header built
// into the bundle). The size is read and checked before any pixel is decoded. Pictures are
// never written from the browser.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

#include <cstring>

#include "engine/ImageCodecs.h"

namespace engine {
namespace {

bool decode(const char* kind, const uint8_t* data, size_t size, int maxDimension, DecodedImage& out,
            std::string& error) {
    if (size > size_t(0x7fffffff)) {
        error = std::string(kind) + ": data too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, int(size), &w, &h, &channels)) {
        error = std::string(kind) + ": " + stbi_failure_reason();
        return false;
    }
    if (!imageSizeAllowed(w, h, maxDimension, error)) return false;
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string(kind) + ": " + stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace

bool decodePng(const uint8_t* data, size_t size, int maxDimension, DecodedImage& out, std::string& error) {
    return decode("PNG", data, size, maxDimension, out, error);
}

bool decodeJpeg(const uint8_t* data, size_t size, int maxDimension, DecodedImage& out, std::string& error) {
    return decode("JPEG", data, size, maxDimension, out, error);
}

bool encodePng(const std::string&, const uint8_t*, int, int, bool, std::string& error) {
    error = "pictures are not written in the browser";
    return false;
}

bool encodeJpeg(const std::string&, const uint8_t*, int, int, int, std::string& error) {
    error = "pictures are not written in the browser";
    return false;
}

}  // namespace engine
