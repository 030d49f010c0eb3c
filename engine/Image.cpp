#include "engine/Image.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/AssetPath.h"
#include "engine/ImageCodecs.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Caps files read from a path; bytes passed straight to initWithImageData are not held to it.
constexpr size_t kMaxImageFileBytes = 64u * 1024 * 1024;
constexpr int kJpegQuality = 90;

bool hasExtension(const std::string& path, const char* ext) {
    std::string e = std::filesystem::path(path).extension().string();
    for (auto& ch : e) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return e == ext;
}

}  // namespace

bool Image::initWithImageFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readAssetFile(path, bytes, kMaxImageFileBytes)) {
        error_ = "cannot read image file " + path;
        return false;
    }
    return initWithImageData(bytes.data(), bytes.size());
}

bool Image::initWithImageData(const unsigned char* data, size_t size) {
    DecodedImage decoded;
    std::string error;
    bool ok = false;
    Format format = Format::UNKNOWN;
    // Null data skips both signature tests and ends with the same error as an unknown format.
    if (data && isPngData(data, size)) {
        format = Format::PNG;
        ok = decodePng(data, size, kMaxDimension, decoded, error);
    } else if (data && isJpegData(data, size)) {
        format = Format::JPG;
        ok = decodeJpeg(data, size, kMaxDimension, decoded, error);
    } else {
        error = "not a PNG or JPEG picture";
    }
    if (!ok) {
        error_ = error;
        return false;
    }
    width_ = decoded.width;
    height_ = decoded.height;
    rgba_ = std::move(decoded.rgba);
    format_ = format;
    error_.clear();
    return true;
}

bool Image::initWithRawData(const unsigned char* rgba, int width, int height) {
    std::string error;
    if (!rgba || !imageSizeAllowed(width, height, kMaxDimension, error)) {
        error_ = rgba ? error : "no pixel data";
        return false;
    }
    width_ = width;
    height_ = height;
    // The caller must supply width * height * 4 bytes, as no length is passed in: 2 x 3 pixels
    // copy 24.
    rgba_.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    format_ = Format::UNKNOWN;
    error_.clear();
    return true;
}

// Written under a temporary name and renamed, so a reader never sees half a file.
bool Image::saveToFile(const std::string& path, bool isToRGB) const {
    if (rgba_.empty()) {
        log("Image::saveToFile: no picture to save to %s", path.c_str());
        return false;
    }
    bool jpeg = hasExtension(path, ".jpg") || hasExtension(path, ".jpeg");
    if (!jpeg && !hasExtension(path, ".png")) {
        log("Image::saveToFile: %s: only .png and .jpg are supported", path.c_str());
        return false;
    }
    // The format was chosen from path before this suffix is added: a.png becomes a.png.part, in
    // the same directory as its target.
    std::string temp = path + ".part";
    std::string error;
    // isToRGB matters for PNG only; the JPEG call does not receive it.
    bool ok = jpeg ? encodeJpeg(temp, rgba_.data(), width_, height_, kJpegQuality, error)
                   : encodePng(temp, rgba_.data(), width_, height_, !isToRGB, error);
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(temp, path, ec);
        // The message is built here because the remove below reuses ec.
        if (ec) error = "cannot rename to " + path + ": " + ec.message();
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(temp, ec);
        log("Image::saveToFile: %s", error.c_str());
    }
    return ok;
}

}  // namespace engine
