/*
 * Keeps one label in step with the stored text, font, colour and alignment. A font change replaces
 * the label through rebuild, while text, colour and alignment changes go to the label in place.
 * Sizing ends in onSizeChanged, which gives the label its box and centres it in the widget.
 */
#include "engine/ui/Text.h"

#include "engine/ui/TextRenderer.h"

namespace engine::ui {

Text* Text::create() { return createWithInit<Text>(); }
Text* Text::create(const std::string& text, const std::string& font, float size) {
    return createWithInit<Text>(text, font, size);
}

bool Text::init() {
    if (!Widget::init()) return false;
    rebuild();
    return true;
}

bool Text::init(const std::string& text, const std::string& font, float size) {
    text_ = text;
    fontName_ = font;
    fontSize_ = size;
    return init();
}

// A null label leaves the widget without a renderer, and the setters then only store values until
// the next rebuild.
void Text::rebuild() {
    if (label_) removeRenderer(label_);
    label_ = createTextRenderer(text_, fontName_, fontSize_);
    if (!label_) return;
    label_->setTextColor(textColor_);
    addRenderer(label_);
    adaptSizeToRenderer();
    // Needed with a fixed size, where adaptSizeToRenderer returns without laying out the new
    // label.
    onSizeChanged();
}

void Text::setString(const std::string& text) {
    text_ = text;
    if (!label_) return;
    label_->setString(text);
    if (ignoreSize_) {
        adaptSizeToRenderer();
    } else {
        onSizeChanged();
    }
}

void Text::setContentSize(const Size& size) {
    // Stored first because onSizeChanged, reached from the base call, reads area_.
    area_ = size;
    Widget::setContentSize(size);
}

void Text::setFontSize(float size) {
    fontSize_ = size;
    rebuild();
}

void Text::setFontName(const std::string& name) {
    fontName_ = name;
    rebuild();
}

void Text::setTextColor(const Color4B& color) {
    textColor_ = color;
    if (label_) label_->setTextColor(color);
}

void Text::setTextHorizontalAlignment(TextHAlignment h) {
    hAlign_ = h;
    if (label_) label_->setAlignment(hAlign_, vAlign_);
}

void Text::setTextVerticalAlignment(TextVAlignment v) {
    vAlign_ = v;
    if (label_) label_->setAlignment(hAlign_, vAlign_);
}

Size Text::getVirtualRendererSize() const { return label_ ? label_->getContentSize() : Size::ZERO; }

void Text::onSizeChanged() {
    if (!label_) return;
    if (ignoreSize_) {
        label_->setDimensions(0, 0);
    } else {
        label_->setDimensions(area_.width, area_.height);
    }
    label_->setAlignment(hAlign_, vAlign_);
    if (!ignoreSize_) {
        Size text = label_->getContentSize();
        // A box of 200 by 0 around text measuring 200 by 48 becomes 200 by 48.
        Size wanted(area_.width > 0 ? area_.width : text.width, area_.height > 0 ? area_.height : text.height);
        if (!(wanted == size_)) {
            Node::setContentSize(wanted);  // comes back here once with the new size
            return;
        }
    }
    label_->setPosition(Vec2(size_.width / 2, size_.height / 2));
}

TextBMFont* TextBMFont::create() { return createWithInit<TextBMFont>(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fnt) {
    auto* t = createWithInit<TextBMFont>();
    if (!t) return nullptr;
    // Set directly so that setFontName builds the label once with both values.
    t->text_ = text;
    t->setFontName(fnt);
    return t;
}

}  // namespace engine::ui
