/*
 * Turns a Cairo ARGB32 surface into a PNG file, one row at a time. writeRgbaPng passes each row of
 * surface memory through toStraightRgba into one reused buffer, which then goes to libpng.
 * Failures return false without a message, leaving the report to the caller.
 */
#include "tools/assetgen/PngFile.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include <png.h>

namespace gridlark::assetgen {
namespace {

// Cairo keeps premultiplied native-endian ARGB words; PNG wants straight RGBA bytes.
void toStraightRgba(const uint32_t* in, uint8_t* out, int width) {
    for (int x = 0; x < width; ++x) {
        uint32_t p = in[x];
        uint32_t a = p >> 24;
        uint32_t channels[3] = {(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff};
        // Adding a / 2 rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // Zero alpha would divide by zero.
        for (int c = 0; c < 3; ++c) out[x * 4 + c] = a == 0 ? 0 : static_cast<uint8_t>((channels[c] * 255 + a / 2) / a);
        out[x * 4 + 3] = static_cast<uint8_t>(a);
    }
}

}  // namespace

bool writeRgbaPng(cairo_surface_t* surface, const std::string& path) {
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Allocated before setjmp, so an error jump does not skip its destructor.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    bool ok = png && info;
    // libpng reports errors by jumping back here with a nonzero value, which leads to the else
    // branch and the shared cleanup.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            toStraightRgba(reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride), row.data(), width);
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    // fclose stands first so it runs even after a failure.
    ok = (std::fclose(file) == 0) && ok;
    return ok;
}

}  // namespace gridlark::assetgen
