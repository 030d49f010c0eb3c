// The image part of buttons, image views and layout backgrounds: a texture drawn at the node's
// content size, either stretched whole or in nine slices (corners kept, edges stretched along
// one axis, the centre along both), so a small picture makes a frame of any size.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {
class Texture2D;
}

namespace engine::ui {

class Scale9Image : public Node {
public:
    // One drawn piece: a rectangle of the texture (pixels, origin top left) into a rectangle of
    // the node (points, origin bottom left).
    struct Slice {
        Rect source;
        Rect dest;
    };

    static Scale9Image* create();
    bool init() override;
    ~Scale9Image() override;

    bool loadTexture(const std::string& file);  // false (a log line, no image) when it cannot be found
    void setTexture(Texture2D* texture);        // null clears the image
    Texture2D* getTexture() const { return texture_; }
    const std::string& getFile() const { return file_; }
    bool hasTexture() const { return texture_ != nullptr; }
    Size getOriginalSize() const;  // the texture in points; zero without one

    void setScale9Enabled(bool enabled) { scale9_ = enabled; }
    bool isScale9Enabled() const { return scale9_; }
    // The stretchable centre of the picture in points, origin at its top left corner. An empty
    // rectangle (the default) means the middle third in both directions.
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }

    std::vector<Slice> slices() const;  // what draw() draws, in node space
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    std::string describe() const override { return "Scale9Image"; }

private:
    Rect effectiveInsets(const Size& image) const;
    Texture2D* texture_ = nullptr;  // retained
    std::string file_;
    bool scale9_ = false;
    Rect capInsets_;
};

}  // namespace engine::ui
