// The factory's buttons: plain, in a layout, and with an icon and a label inside.
#include "kit/Utilities.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"

using engine::Color3B;
using engine::Label;
using engine::Node;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::ImageView;

namespace {

// How the icon-and-label buttons differ from one another.
struct IconLabelStyle {
    int iconTag = Node::INVALID_TAG;
    int labelTag = Node::INVALID_TAG;
    std::string labelName;
    float gap = 2;  // between the icon's right edge and the label
};

void addTo(Node* parent, Node* child, int z) {
    if (parent && child) parent->addChild(child, z);
}

// An empty file name means "no image": the widget is made bare rather than told to load "".
Button* makeButton(const std::string& normalImage) {
    return normalImage.empty() ? Button::create() : Button::create(normalImage);
}

ImageView* makeIcon(const std::string& iconImage) {
    return iconImage.empty() ? ImageView::create() : ImageView::create(iconImage);
}

// Puts the icon at 0.11 of the button's width (or in its centre when there is no label text)
// and the label right of the icon, both vertically centred and anchored at their lower left.
Label* placeIconAndLabel(Button* button, const std::string& iconImage, const std::string& text,
                         const std::string& font, float fontSize, const Color3B& color, const IconLabelStyle& style) {
    const engine::Size box = button->getContentSize();
    ImageView* icon = makeIcon(iconImage);
    const engine::Size iconSize = icon->getContentSize();
    icon->setAnchorPoint(Vec2(0, 0));
    if (text.empty())
        icon->setPosition(Vec2(box.width / 2 - iconSize.width / 2, box.height / 2 - iconSize.height / 2));
    else
        icon->setPosition(Vec2(box.width * 0.11f, box.height / 2 - iconSize.height / 2));
    if (style.iconTag != Node::INVALID_TAG) icon->setTag(style.iconTag);
    button->addChild(icon);

    Label* label = Label::createWithTTF(text, font, fontSize);
    label->setTextColor(engine::Color4B(color, 255));
    label->setAnchorPoint(Vec2(0, 0));
    const float x = icon->getPosition().x + iconSize.width + style.gap;
    // A text longer than the room right of the icon is drawn smaller rather than over the edge.
    const float room = box.width * 0.95f - x;
    const float width = label->getContentSize().width;
    const float scale = (width > room && room > 0) ? room / width : 1.0f;
    label->setScale(scale);
    label->setPosition(Vec2(x, box.height / 2 - label->getContentSize().height * scale / 2));
    if (style.labelTag != Node::INVALID_TAG) label->setTag(style.labelTag);
    if (!style.labelName.empty()) label->setName(style.labelName);
    button->addChild(label);
    return label;
}

Button* makeIconLabelButton(const std::string& normalImage, const Vec2& position,
                            const Utilities::TouchCallback& callback) {
    Button* button = makeButton(normalImage);
    button->setPosition(position);
    button->addTouchEventListener(callback);
    return button;
}

}  // namespace

Utilities* Utilities::create() { return engine::createWithInit<Utilities>(); }

bool Utilities::init() {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    return initWithColor(engine::Color4B(255, 255, 255, 255), win.width, win.height);
}

Button* Utilities::addButton(const std::string& normalImage, const std::string& title, const std::string& titleFont,
                             float fontSize, const Vec2& position, const Color3B& titleColor, const Color3B&,
                             const TouchCallback& callback, Node* layer, int z) {
    Button* button = makeButton(normalImage);
    button->setTitleFontName(titleFont);
    button->setTitleFontSize(fontSize);
    button->setTitleColor(titleColor);
    button->setTitleText(title);
    button->setPosition(position);
    button->addTouchEventListener(callback);
    addTo(layer, button, z);
    return button;
}

Button* Utilities::addButtonInLayout(const std::string& normalImage, const std::string& title,
                                     const std::string& titleFont, float fontSize, const Vec2& position,
                                     const Color3B& color, const Color3B&, const TouchCallback& callback,
                                     engine::ui::Layout* layout, int z) {
    Button* button = makeButton(normalImage);
    button->setScale9Enabled(true);
    button->setTitleFontName(titleFont);
    button->setTitleFontSize(fontSize);
    button->setTitleAlignment(engine::TextHAlignment::RIGHT);
    button->setTitleText(title);
    button->setColor(color);
    button->setPosition(position);
    button->addTouchEventListener(callback);
    addTo(layout, button, z);
    return button;
}

Button* Utilities::addButtonWithLabel(const std::string& normalImage, const std::string& iconImage,
                                      const std::string& labelText, const std::string& labelFont, float fontSize,
                                      const Vec2& position, const Color3B& labelColor, const Color3B&,
                                      const TouchCallback& callback, Node* layer, int z, int tag) {
    Button* button = makeIconLabelButton(normalImage, position, callback);
    IconLabelStyle style;
    style.iconTag = 1001;
    style.labelTag = tag;
    placeIconAndLabel(button, iconImage, labelText, labelFont, fontSize, labelColor, style);
    addTo(layer, button, z);
    return button;
}

Label* Utilities::addButtonWithReturnLabel(const std::string& normalImage, const std::string& iconImage,
                                           const std::string& labelText, const std::string& labelFont,
                                           float fontSize, const Vec2& position, const Color3B& labelColor,
                                           const Color3B&, const TouchCallback& callback, Node* layer, int z,
                                           bool, int tag) {
    Button* button = makeIconLabelButton(normalImage, position, callback);
    IconLabelStyle style;
    style.labelTag = tag;
    Label* label = placeIconAndLabel(button, iconImage, labelText, labelFont, fontSize, labelColor, style);
    addTo(layer, button, z);
    return label;
}

Button* Utilities::addButtonWithLabelInLayout(const std::string& normalImage, const std::string& iconImage,
                                              const std::string& labelText, const std::string& labelFont,
                                              float fontSize, const Vec2& position, const Color3B& labelColor,
                                              const Color3B&, const TouchCallback& callback,
                                              engine::ui::Layout* layout, int z) {
    Button* button = makeIconLabelButton(normalImage, position, callback);
    IconLabelStyle style;
    style.labelName = "labelInBtn";
    style.gap = 8;
    placeIconAndLabel(button, iconImage, labelText, labelFont, fontSize, labelColor, style);
    addTo(layout, button, z);
    return button;
}
