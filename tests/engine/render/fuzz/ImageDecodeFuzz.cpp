// libFuzzer target for the picture decoders: downloaded bytes are untrusted. Any input must be
// either refused or decoded into exactly width x height x 4 bytes within the limits.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ImageCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::DecodedImage out;
    std::string error;
    bool ok = false;
    if (engine::isPngData(data, size)) ok = engine::decodePng(data, size, 8192, out, error);
    else if (engine::isJpegData(data, size)) ok = engine::decodeJpeg(data, size, 8192, out, error);
    if (ok && (out.width <= 0 || out.height <= 0 || out.width > 8192 || out.height > 8192 ||
               out.rgba.size() != size_t(out.width) * size_t(out.height) * 4))
        std::abort();
    return 0;
}
