// JPEG through libjpeg-turbo. Its errors long-jump back here; its warnings (premature end of
// data, corrupt segments) count as errors too, so a damaged download is refused, not shown grey.
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "engine/ImageCodecs.h"

namespace engine {

namespace {

// The manager must stay the first member: libjpeg hands back only a pointer to it, and onError
// casts that pointer to the whole trap.
struct ErrorTrap {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The message is formatted into the trap before the jump, because the setjmp branch reads it from
// there. libjpeg requires error_exit not to return.
[[noreturn]] void onError(j_common_ptr cinfo) {
    auto* trap = reinterpret_cast<ErrorTrap*>(cinfo->err);
    trap->mgr.format_message(cinfo, trap->message);
    std::longjmp(trap->jump, 1);
}

// libjpeg passes -1 for a warning and 0 or more for trace messages, which are dropped here.
void onMessage(j_common_ptr cinfo, int level) {
    if (level < 0) onError(cinfo);  // a warning means damaged data
}

// The library defaults go in first, since jpeg_std_error would overwrite the two handlers. This
// has to run before the codec struct is created, because creation can already report an error.
void installTrap(ErrorTrap& trap) {
    jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = onError;
    trap.mgr.emit_message = onMessage;
    trap.message[0] = 0;
}

constexpr long kMaxDecoderMemory = 256L * 1024 * 1024;

}  // namespace

// On failure the pixels are left empty, but width and height are written only at the end and keep
// their earlier values, so callers must go by the return value.
bool decodeJpeg(const uint8_t* data, size_t size, int maxDimension, DecodedImage& out, std::string& error) {
    jpeg_decompress_struct cinfo;
    ErrorTrap trap;
    installTrap(trap);
    cinfo.err = &trap.mgr;
    // Nothing local is assigned after setjmp: the pixels go straight into the caller's image.
    out.rgba.clear();
    if (setjmp(trap.jump)) {
        error = std::string("JPEG: ") + trap.message;
        jpeg_destroy_decompress(&cinfo);
        out.rgba.clear();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // Limits what libjpeg allocates for its own work; the output pixels are allocated separately
    // and do not count towards it.
    cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // The header alone gives the dimensions, so an oversized picture is refused before its pixel
    // buffer exists. This is an ordinary return, not a jump, so it destroys the decoder itself.
    if (!imageSizeAllowed(long(cinfo.image_width), long(cinfo.image_height), maxDimension, error)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Set after the header is read, because jpeg_read_header chooses a default output format. JPEG
    // has no alpha, and libjpeg-turbo fills that byte with 255.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    size_t stride = size_t(cinfo.output_width) * 4;
    // The size check keeps this to 24 Mi pixels, so 96 MiB at most.
    out.rgba.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the row pointer is worked out afresh
        // for each call.
        JSAMPROW row = out.rgba.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool encodeJpeg(const std::string& path, const uint8_t* rgba, int width, int height, int quality,
                std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "JPEG: cannot open " + path;
        return false;
    }
    jpeg_compress_struct cinfo;
    ErrorTrap trap;
    installTrap(trap);
    cinfo.err = &trap.mgr;
    if (setjmp(trap.jump)) {
        error = std::string("JPEG: ") + trap.message;
        jpeg_destroy_compress(&cinfo);
        std::fclose(f);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 4;
    // Must be set before jpeg_set_defaults, which derives the file's colour space from it.
    cinfo.in_color_space = JCS_EXT_RGBX;  // alpha dropped: JPEG is stored as RGB
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    size_t stride = size_t(width) * 4;
    while (cinfo.next_scanline < cinfo.image_height) {
        // The cast only satisfies libjpeg's non-const row type; the compressor reads the row.
        JSAMPROW row = const_cast<uint8_t*>(rgba + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffered bytes may reach the disk only at the flush or close, so both results count. fclose
    // stands first in the && so that the file is closed even when the flush failed.
    bool ok = std::fflush(f) == 0;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) error = "JPEG: write failed for " + path;
    return ok;
}

}  // namespace engine
