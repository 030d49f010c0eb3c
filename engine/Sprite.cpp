/*
 * Makes sprite frames and sprites out of textures and passes them to the renderer. The creation
 * paths that carry a picture meet in the initWithTexture that takes a rectangle, which sets the
 * texture first and the rectangle second. Rectangles stay in texture pixels while the content size
 * is in design points, and setTextureRect derives the second from the first. Frames and sprites
 * hold one reference on their texture and give it up in their destructors.
 */
#include "engine/Sprite.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// With a content scale factor of 2, 100 x 60 pixels become 50 x 30 points. A factor of zero or
// less counts as 1, so the division stays valid.
Size pixelsToPoints(const Size& pixels) {
    float scale = Director::getInstance()->getContentScaleFactor();
    if (scale <= 0) scale = 1;
    return Size(pixels.width / scale, pixels.height / scale);
}

Rect wholeTexture(const Texture2D* t) {
    return Rect(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh()));
}

}  // namespace

// ---------------------------------------------------------------- sprite frame

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rectInPixels) {
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    return texture ? createWithTexture(texture, rectInPixels) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    // This reference is the one the destructor releases.
    texture->retain();
    f->texture_ = texture;
    f->rect_ = rectInPixels;
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

Size SpriteFrame::getOriginalSize() const { return pixelsToPoints(rect_.size); }

// ---------------------------------------------------------------- sprite

Sprite* Sprite::create() { return createWithInit<Sprite>(); }

Sprite* Sprite::create(const std::string& filename) {
    auto* s = new Sprite();
    if (s->initWithFile(filename)) {
        s->autorelease();
        return s;
    }
    // Deleted directly, since the sprite was not yet handed to the autorelease pool.
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = new Sprite();
    if (s->initWithTexture(texture)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    if (s->initWithSpriteFrame(frame)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    // An unknown name gives a null frame, which initWithSpriteFrame refuses, so the result is null
    // too.
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

bool Sprite::init() {
    Node::init();
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Sprite: cannot create a sprite from %s", filename.c_str());
        return false;
    }
    return initWithTexture(texture);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, wholeTexture(texture));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rectInPixels) {
    if (!texture) return false;
    init();
    setTexture(texture);
    // Must follow setTexture, which resets the rectangle to the whole texture.
    setTextureRect(rectInPixels);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    return initWithTexture(frame->getTexture(), frame->getRectInPixels());
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Sprite: cannot set texture %s; the sprite keeps its picture", filename.c_str());
        return;
    }
    setTexture(texture);
}

void Sprite::setTexture(Texture2D* texture) {
    // Setting the current texture again changes nothing, so a rectangle chosen earlier survives.
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    setTextureRect(texture ? wholeTexture(texture) : Rect::ZERO);
}

void Sprite::setTextureRect(const Rect& rectInPixels) {
    rect_ = rectInPixels;
    setContentSize(pixelsToPoints(rect_.size));
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    Texture2D* texture = frame->getTexture();
    // The reference is swapped here and not through setTexture, which would first size the sprite
    // to the whole texture.
    if (texture != texture_) {
        texture->retain();
        if (texture_) texture_->release();
        texture_ = texture;
    }
    setTextureRect(frame->getRectInPixels());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    // An unknown name arrives as null, and the sprite keeps its picture.
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // A sprite from the plain create() has no texture until one is set, and draws nothing.
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    const Color3B& c = getDisplayedColor();
    Color4F tint(c.r / 255.f, c.g / 255.f, c.b / 255.f, getDisplayedOpacity() / 255.f);
    // The source is in pixels and the destination is the content size, so changing the content
    // size after the rectangle is set stretches the picture.
    renderer.drawImage(texture_, rect_, Rect(Vec2::ZERO, size_), nodeToWorld, tint, flipX_, flipY_);
}

}  // namespace engine
