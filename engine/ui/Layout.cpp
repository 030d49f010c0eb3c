/*
 * Draws a container's background and chooses the rule that places its child widgets. Size changes,
 * child geometry changes, and adding or removing a child all lead to doLayout, which hands the
 * container to the arrange function for its type. The laying_ flag is shared by these paths, so
 * movements made while placing do not start another pass. The background image is a renderer made
 * on demand, while the colour is painted in draw.
 */
#include "engine/ui/Layout.h"

#include "engine/Renderer.h"
#include "engine/ui/Scale9Image.h"

namespace engine::ui {

Layout* Layout::create() { return createWithInit<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ZERO);
    ignoreSize_ = false;
    return true;
}

void Layout::setLayoutType(Type type) {
    type_ = type;
    doLayout();
}

void Layout::setBackGroundColor(const Color3B& start, const Color3B& end) {
    bgColor_ = start;
    bgEndColor_ = end;
}

void Layout::setBackGroundImage(const std::string& file) {
    if (!bgImage_) {
        bgImage_ = Scale9Image::create();
        addRenderer(bgImage_);
    }
    bgImage_->loadTexture(file);
    onSizeChanged();
}

void Layout::removeBackGroundImage() {
    if (!bgImage_) return;
    removeRenderer(bgImage_);
    bgImage_ = nullptr;
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    // The empty name only brings the renderer into being, so the setting has an object to live in
    // and may be made before the real file is loaded.
    if (!bgImage_) setBackGroundImage("");
    bgImage_->setScale9Enabled(enabled);
}

void Layout::setBackGroundImageCapInsets(const Rect& insets) {
    if (!bgImage_) setBackGroundImage("");
    bgImage_->setCapInsets(insets);
}

Size Layout::getBackGroundImageTextureSize() const { return bgImage_ ? bgImage_->getOriginalSize() : Size::ZERO; }

void Layout::onSizeChanged() {
    if (bgImage_) {
        bgImage_->setContentSize(size_);
        bgImage_->setPosition(Vec2(size_.width / 2, size_.height / 2));
    }
    doLayout();
}

void Layout::onChildGeometryChanged(Widget*) {
    if (!laying_) doLayout();
}

void Layout::addChild(Node* child, int z) {
    Widget::addChild(child, z);
    doLayout();
}

void Layout::removeChild(Node* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    doLayout();
}

void Layout::doLayout() {
    // Placing a child can report a geometry change back to this layout; without this return the
    // pass would start itself again.
    if (laying_) return;
    laying_ = true;
    switch (type_) {
        case Type::ABSOLUTE: break;
        case Type::VERTICAL: arrangeVertical(*this); break;
        case Type::HORIZONTAL: arrangeHorizontal(*this); break;
        case Type::RELATIVE: arrangeRelative(*this); break;
    }
    laying_ = false;
}

void Layout::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (colorType_ == BackGroundColorType::NONE) return;
    // Opacities multiply: a background at 128 in a layout displayed at 128 is drawn with an alpha
    // of about 0.25.
    float alpha = bgOpacity_ / 255.f * displayedOpacity_ / 255.f;
    auto tint = [&](const Color3B& c) {
        return Color4F(c.r / 255.f * displayedColor_.r / 255.f, c.g / 255.f * displayedColor_.g / 255.f,
                       c.b / 255.f * displayedColor_.b / 255.f, alpha);
    };
    if (colorType_ == BackGroundColorType::SOLID) {
        renderer.fillRect(Rect(0, 0, size_.width, size_.height), nodeToWorld, tint(bgColor_));
        return;
    }
    // A gradient drawn as horizontal bands; enough for a background.
    constexpr int kBands = 16;
    float h = size_.height / kBands;
    for (int i = 0; i < kBands; ++i) {
        // Samples the colour at the middle of each band: t runs from 0.03125 to 0.96875, so
        // neither end colour is reached exactly. Band 0 lies at the bottom.
        float t = (i + 0.5f) / kBands;
        Color3B c(static_cast<uint8_t>(bgColor_.r + (bgEndColor_.r - bgColor_.r) * t),
                  static_cast<uint8_t>(bgColor_.g + (bgEndColor_.g - bgColor_.g) * t),
                  static_cast<uint8_t>(bgColor_.b + (bgEndColor_.b - bgColor_.b) * t));
        renderer.fillRect(Rect(0, i * h, size_.width, h), nodeToWorld, tint(c));
    }
}

}  // namespace engine::ui
