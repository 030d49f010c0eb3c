/*
 * Holds one retained texture and works out which parts of it go where when it is drawn at the
 * node's size. Drawing asks slices() for source and destination rectangles on each call, so a new
 * size, texture or inset takes effect without a separate update step. In nine-slice mode the two
 * axes are split independently and then combined into columns and rows.
 */
#include "engine/ui/Scale9Image.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine::ui {

Scale9Image* Scale9Image::create() { return createWithInit<Scale9Image>(); }

bool Scale9Image::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Scale9Image::~Scale9Image() {
    if (texture_) texture_->release();
}

bool Scale9Image::loadTexture(const std::string& file) {
    if (file.empty()) {
        setTexture(nullptr);
        file_.clear();
        return false;
    }
    TextureCache* cache = TextureCache::getInstance();
    // The cache is asked first and the file is loaded only on a miss. A failed load still replaces
    // the previous picture with none, and file_ keeps a name only after success.
    Texture2D* t = cache->getTextureForKey(file);
    if (!t) t = cache->addImage(file);
    if (!t) log("ui: image \"%s\" not found; the widget shows no image", file.c_str());
    setTexture(t);
    file_ = t ? file : std::string();
    return t != nullptr;
}

void Scale9Image::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    // The new texture is retained before the old one is released, so the swap cannot drop
    // something the new one depends on.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

Size Scale9Image::getOriginalSize() const { return texture_ ? texture_->getContentSize() : Size::ZERO; }

Rect Scale9Image::effectiveInsets(const Size& image) const {
    // Both sides must be positive for the insets to count; otherwise a 30 x 60 image gets a centre
    // of 10 x 20 starting at (10, 20).
    if (capInsets_.size.width > 0 && capInsets_.size.height > 0) return capInsets_;
    return Rect(image.width / 3, image.height / 3, image.width / 3, image.height / 3);
}

namespace {
// Three spans along one axis: the fixed ends keep their size unless the target is too short for
// both, in which case they shrink in proportion and the middle vanishes.
struct Spans {
    float src[3];
    float dst[3];
};

// The clamps keep the three source spans adding up to the image length. An image of 30 with a cap
// at 10 of length 10 gives 10, 80, 10 for a target of 100, and 5, 0, 5 for a target of 10.
Spans splitAxis(float imageLen, float capStart, float capLen, float target) {
    float first = std::clamp(capStart, 0.0f, imageLen);
    float mid = std::clamp(capLen, 0.0f, imageLen - first);
    float last = imageLen - first - mid;
    Spans s{{first, mid, last}, {first, 0, last}};
    float ends = first + last;
    if (ends > target && ends > 0) {
        s.dst[0] = first * target / ends;
        s.dst[2] = last * target / ends;
    } else {
        s.dst[1] = target - ends;
    }
    return s;
}
}  // namespace

std::vector<Scale9Image::Slice> Scale9Image::slices() const {
    std::vector<Slice> out;
    if (!texture_ || size_.width <= 0 || size_.height <= 0) return out;
    Size image = getOriginalSize();
    Size px = texture_->getContentSizeInPixels();
    if (image.width <= 0 || image.height <= 0) return out;
    if (!scale9_) {
        out.push_back({Rect(0, 0, px.width, px.height), Rect(0, 0, size_.width, size_.height)});
        return out;
    }
    // Insets and spans are in points but source rectangles are in pixels; a 60 pixel texture that
    // measures 30 points gives a factor of 2.
    float kx = px.width / image.width, ky = px.height / image.height;
    Rect in = effectiveInsets(image);
    Spans h = splitAxis(image.width, in.origin.x, in.size.width, size_.width);
    Spans v = splitAxis(image.height, in.origin.y, in.size.height, size_.height);  // from the top
    float srcX = 0, dstX = 0;
    for (int c = 0; c < 3; ++c) {
        // Source rows count down from the picture's top while node space counts up from the
        // bottom, so dstTop starts at the full height and falls by each row's height.
        float srcY = 0, dstTop = size_.height;
        for (int r = 0; r < 3; ++r) {
            Rect src(srcX * kx, srcY * ky, h.src[c] * kx, v.src[r] * ky);
            Rect dst(dstX, dstTop - v.dst[r], h.dst[c], v.dst[r]);
            // Spans that came out empty, such as a vanished middle, produce no piece, so the
            // result can hold fewer than nine.
            if (src.size.width > 0 && src.size.height > 0 && dst.size.width > 0 && dst.size.height > 0)
                out.push_back({src, dst});
            srcY += v.src[r];
            dstTop -= v.dst[r];
        }
        srcX += h.src[c];
        dstX += h.dst[c];
    }
    return out;
}

void Scale9Image::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_) return;
    Color4F tint(displayedColor_.r / 255.f, displayedColor_.g / 255.f, displayedColor_.b / 255.f,
                 displayedOpacity_ / 255.f);
    for (const Slice& s : slices()) renderer.drawImage(texture_, s.source, s.dest, nodeToWorld, tint);
}

}  // namespace engine::ui
