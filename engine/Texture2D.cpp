/*
 * Converts a decoded image into the pixel layout the renderer uses and reports its size in design
 * points. Renderer data attached to the texture is freed when the pixels are replaced and when the
 * texture dies.
 */
#include "engine/Texture2D.h"

#include <cstring>

#include "engine/Director.h"
#include "engine/Image.h"

namespace engine {

// While this is null, rendererData is not freed.
void (*Texture2D::freeRendererData)(void*) = nullptr;

Texture2D* Texture2D::createWithImage(Image* image) {
    auto* t = new Texture2D();
    if (!t->initWithImage(image)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

// Straight RGBA bytes become premultiplied native-endian ARGB words, the layout the renderer
// draws from without another copy.
bool Texture2D::initWithImage(Image* image) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return false;
    const std::vector<uint8_t>& rgba = image->getRGBA();
    size_t count = size_t(image->getWidth()) * size_t(image->getHeight());
    if (rgba.size() < count * 4) return false;
    // Done before the resize, which may move the buffer the old renderer data was made for.
    if (rendererData && freeRendererData) freeRendererData(rendererData);
    rendererData = nullptr;
    width_ = image->getWidth();
    height_ = image->getHeight();
    pixels_.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = &rgba[i * 4];
        uint32_t a = s[3];
        // Adding 127 rounds to the nearest value: 201 at alpha 128 gives 25855 / 255 = 101, where
        // plain division would give 100.
        uint32_t r = (s[0] * a + 127) / 255, g = (s[1] * a + 127) / 255, b = (s[2] * a + 127) / 255;
        uint32_t word = (a << 24) | (r << 16) | (g << 8) | b;
        std::memcpy(&pixels_[i * 4], &word, 4);
    }
    return true;
}

Size Texture2D::getContentSize() const {
    float scale = Director::getInstance()->getContentScaleFactor();
    if (scale <= 0) scale = 1;
    return Size(float(width_) / scale, float(height_) / scale);
}

Texture2D::~Texture2D() {
    if (rendererData && freeRendererData) freeRendererData(rendererData);
}

}  // namespace engine
