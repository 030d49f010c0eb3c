// A container widget. ABSOLUTE leaves children where they are put; VERTICAL and HORIZONTAL stack
// child widgets in child order (z-order, then arrival) with their linear margins and gravity;
// RELATIVE pins each child widget to the parent or to a named sibling. Children are placed again
// whenever the layout's size or a child widget's size, scale, rotation, anchor or parameter
// changes, so the order of the calls building a screen does not matter. Plain nodes (sprites,
// labels) are never moved. A layout can fill itself with a solid colour (with its own opacity)
// or an image, and can clip its children to its rectangle.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

class Scale9Image;

class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };

    static Layout* create();
    bool init() override;

    void setLayoutType(Type type);
    Type getLayoutType() const { return type_; }

    // --- background ---
    void setBackGroundColorType(BackGroundColorType type) { colorType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& color) { bgColor_ = color; }
    // A gradient runs from start (bottom) to end (top).
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    const Color3B& getBackGroundColor() const { return bgColor_; }
    void setBackGroundColorOpacity(uint8_t opacity) { bgOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }
    void setBackGroundImage(const std::string& file);
    void removeBackGroundImage();
    void setBackGroundImageScale9Enabled(bool enabled);
    void setBackGroundImageCapInsets(const Rect& insets);
    Size getBackGroundImageTextureSize() const;
    Scale9Image* getBackGroundImageRenderer() const { return bgImage_; }

    // --- clipping ---
    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }
    bool clipsChildren() const override { return clipping_; }

    // --- placing children ---
    void requestDoLayout() { doLayout(); }
    void forceDoLayout() { doLayout(); }
    virtual void doLayout();

    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    std::string describe() const override { return "Layout"; }

protected:
    void onSizeChanged() override;
    void onChildGeometryChanged(Widget* child) override;

    Type type_ = Type::ABSOLUTE;
    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    Color3B bgColor_ = Color3B(255, 255, 255);
    Color3B bgEndColor_ = Color3B(255, 255, 255);
    uint8_t bgOpacity_ = 255;
    Scale9Image* bgImage_ = nullptr;
    bool clipping_ = false;
    bool laying_ = false;  // placing children moves them; their notifications are ignored meanwhile
};

// The placement rules, usable on any container node (the list views use them for their items).
void arrangeVertical(Node& container);
void arrangeHorizontal(Node& container);
void arrangeRelative(Node& container);

}  // namespace engine::ui
