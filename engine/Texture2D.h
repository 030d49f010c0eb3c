// A decoded picture in memory (premultiplied RGBA, 8 bits a channel), owned by the texture cache
// or by whoever retains it. Its size in design points is pixels / content scale factor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    static Texture2D* createWithImage(Image* image);  // autoreleased; null when the image is empty
    bool initWithImage(Image* image);
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSizeInPixels() const { return Size(float(width_), float(height_)); }
    Size getContentSize() const;  // in design points (pixels / content scale factor)
    const uint8_t* getPixels() const { return pixels_.data(); }  // premultiplied BGRA words, row-major, stride = 4 * width
    int getStride() const { return width_ * 4; }
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& p) { path_ = p; }
    void* rendererData = nullptr;  // the renderer's cached surface; freed through the hook below
    static void (*freeRendererData)(void*);
    ~Texture2D() override;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    std::string path_;
};

}  // namespace engine
