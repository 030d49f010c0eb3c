// Decoding and encoding of pictures. Downloaded bytes are untrusted: the decoders check sizes
// and refuse anything malformed instead of reading past the data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Image : public Ref {
public:
    enum class Format { UNKNOWN, PNG, JPG };
    static constexpr int kMaxDimension = 8192;  // larger pictures are refused

    bool initWithImageFile(const std::string& path);                // full path or a name FileUtils finds
    bool initWithImageData(const unsigned char* data, size_t size);  // PNG or JPEG bytes
    bool initWithRawData(const unsigned char* rgba, int width, int height);  // straight RGBA
    bool saveToFile(const std::string& path, bool isToRGB = true) const;  // .png or .jpg by extension
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::vector<uint8_t>& getRGBA() const { return rgba_; }  // straight (not premultiplied) RGBA
    Format getFileType() const { return format_; }
    const std::string& getError() const { return error_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;
    Format format_ = Format::UNKNOWN;
    std::string error_;
};

}  // namespace engine
