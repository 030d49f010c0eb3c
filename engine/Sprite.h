// Sprites: a texture (or a rectangle of one, a sprite frame) drawn at the node's content size,
// tinted by the node's displayed colour and faded by its displayed opacity.
#pragma once

#include <string>

#include "engine/Node.h"

namespace engine {

class Texture2D;

// A named rectangle of a texture (pixels, origin top left), as loaded from a sprite sheet.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& textureFile, const Rect& rectInPixels);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels);
    ~SpriteFrame() override;
    Texture2D* getTexture() const { return texture_; }
    const Rect& getRectInPixels() const { return rect_; }
    Size getOriginalSize() const;  // design points

private:
    Texture2D* texture_ = nullptr;
    Rect rect_;
};

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);  // null (and a log line) when the file is missing
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);  // from the frame cache
    ~Sprite() override;
    bool init() override;
    bool initWithFile(const std::string& filename);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels);
    bool initWithSpriteFrame(SpriteFrame* frame);

    void setTexture(const std::string& filename);  // texture swap; keeps position, anchor, scale
    void setTexture(Texture2D* texture);           // whole texture; content size follows it
    Texture2D* getTexture() const { return texture_; }
    void setTextureRect(const Rect& rectInPixels);
    const Rect& getTextureRect() const { return rect_; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    std::string describe() const override { return "Sprite"; }

protected:
    Texture2D* texture_ = nullptr;  // retained
    Rect rect_;                     // in pixels of the texture
    bool flipX_ = false, flipY_ = false;
};

}  // namespace engine
