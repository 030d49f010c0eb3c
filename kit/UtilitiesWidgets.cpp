// The factory's labels, sprites, text fields and radial progress timers.
#include "kit/Utilities.h"

#include "engine/ClippingNode.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

using engine::Label;
using engine::Node;
using engine::Sprite;
using engine::Vec2;

namespace {

void addTo(Node* parent, Node* child, int z) {
    if (parent && child) parent->addChild(child, z);
}

// A missing image file is already logged by the engine; an empty sprite in its place keeps the
// screen building (callers position and scale what they get back).
Sprite* spriteOrEmpty(const std::string& image) {
    Sprite* sprite = image.empty() ? nullptr : Sprite::create(image);
    return sprite ? sprite : Sprite::create();
}

void scaleTo(Node* node, const engine::Size& size) {
    const engine::Size own = node->getContentSize();
    if (own.width > 0) node->setScaleX(size.width / own.width);
    if (own.height > 0) node->setScaleY(size.height / own.height);
}

Label* makeTitleLabel(const std::string& text, const std::string& font, float fontSize, const Vec2& position,
                      const engine::Color4B& textColor) {
    Label* label = Label::createWithTTF(text, font, fontSize, engine::Size::ZERO, engine::TextHAlignment::LEFT,
                                        engine::TextVAlignment::TOP);
    label->setTextColor(textColor);
    label->setPosition(position);
    return label;
}

}  // namespace

Label* Utilities::addtitleLabel(const std::string& text, const std::string& font, float fontSize,
                                const Vec2& position, const engine::Color4B& textColor, Node* layer, int z) {
    Label* label = makeTitleLabel(text, font, fontSize, position, textColor);
    addTo(layer, label, z);
    return label;
}

Label* Utilities::addtitleLabelInLayout(const std::string& text, const std::string& font, float fontSize,
                                        const Vec2& position, const engine::Color4B& textColor,
                                        engine::ui::Layout* layout, int z) {
    Label* label = makeTitleLabel(text, font, fontSize, position, textColor);
    addTo(layout, label, z);
    return label;
}

engine::ui::TextBMFont* Utilities::addBMtitleLabel(const std::string& text, const std::string& bmFont,
                                                   const Vec2& position, Node* layer, int z) {
    auto* label = engine::ui::TextBMFont::create(text, bmFont);
    label->setPosition(position);
    addTo(layer, label, z);
    return label;
}

Sprite* Utilities::addSprite(const std::string& image, const Vec2& position, Node* layer, int z) {
    Sprite* sprite = spriteOrEmpty(image);
    sprite->setPosition(position);
    addTo(layer, sprite, z);
    return sprite;
}

Sprite* Utilities::addSpriteInLayout(const std::string& image, const Vec2& position, engine::ui::Layout* layout,
                                     int z) {
    Sprite* sprite = spriteOrEmpty(image);
    sprite->setPosition(position);
    addTo(layout, sprite, z);
    return sprite;
}

engine::ui::TextField* Utilities::addTextFieldInLayout(const std::string& placeholder,
                                                       const std::string& initialText, const std::string& font,
                                                       float fontSize, const engine::Color3B& color,
                                                       const Vec2& position, engine::ui::Layout* layout, int z) {
    auto* field = engine::ui::TextField::create(placeholder, font, static_cast<float>(static_cast<int>(fontSize)));
    if (!initialText.empty()) field->setString(initialText);
    field->setColor(color);
    field->setPosition(position);
    addTo(layout, field, z);
    return field;
}

engine::ProgressTimer* Utilities::addProgressRadialInLayout(const std::string& stencilImage,
                                                            const std::string& progressImage, bool reverse,
                                                            float percentage, const Vec2& position,
                                                            const engine::Size& size, engine::ui::Layout* layout,
                                                            int z) {
    Sprite* stencil = spriteOrEmpty(stencilImage);
    stencil->setOpacity(0);
    scaleTo(stencil, size);
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    clip->setPosition(position);
    clip->setTag(148);

    engine::ProgressTimer* timer = engine::ProgressTimer::create(spriteOrEmpty(progressImage));
    timer->setType(engine::ProgressTimer::Type::RADIAL);
    timer->setMidpoint(Vec2(0.5f, 0.5f));
    timer->setReverseDirection(reverse);
    timer->setPercentage(percentage);
    scaleTo(timer, size);
    clip->addChild(timer);
    addTo(layout, clip, z);
    return timer;
}
