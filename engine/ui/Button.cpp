/*
 * Shows one of three stacked images for the normal, pressed and disabled states, with an optional
 * title over them. The press-state callbacks choose the visible image and the zoom. Loading an
 * image or changing the title text lets the widget adapt its size, and onSizeChanged then fits the
 * three images and the title to size_. The images exist from init() onwards, whereas the title
 * renderer is created with the first non-empty text and replaced when its font changes.
 */
#include "engine/ui/Button.h"

#include "engine/ui/Scale9Image.h"
#include "engine/ui/TextRenderer.h"

namespace engine::ui {

Button* Button::create() { return createWithInit<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    return createWithInit<Button>(normal, pressed, disabled);
}

// The three images are created even when no files are given, so later methods can use them without
// null checks. Only the normal one starts visible.
bool Button::init() {
    if (!Widget::init()) return false;
    normal_ = Scale9Image::create();
    pressed_ = Scale9Image::create();
    disabled_ = Scale9Image::create();
    addRenderer(normal_);
    addRenderer(pressed_);
    addRenderer(disabled_);
    pressed_->setVisible(false);
    disabled_->setVisible(false);
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    if (!init()) return false;
    loadTextures(normal, pressed, disabled);
    return true;
}

// ---------------------------------------------------------------- images

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

// The scale-9 setting is applied again after each load. onSizeChanged is called explicitly so that
// the new image is sized and centred whether or not adapting changed size_.
void Button::loadInto(Scale9Image* image, const std::string& file) {
    image->loadTexture(file);
    image->setScale9Enabled(scale9_);
    adaptSizeToRenderer();
    onSizeChanged();
}

void Button::loadTextureNormal(const std::string& file) { loadInto(normal_, file); }
void Button::loadTexturePressed(const std::string& file) { loadInto(pressed_, file); }
void Button::loadTextureDisabled(const std::string& file) { loadInto(disabled_, file); }

void Button::setScale9Enabled(bool enabled) {
    scale9_ = enabled;
    for (Scale9Image* i : {normal_, pressed_, disabled_}) i->setScale9Enabled(enabled);
    onSizeChanged();
}

void Button::setCapInsets(const Rect& insets) {
    for (Scale9Image* i : {normal_, pressed_, disabled_}) i->setCapInsets(insets);
}

// The button's natural size comes from the normal image alone; the pressed and disabled images do
// not count. Without a normal texture a non-empty title decides, and with neither the size is
// zero.
Size Button::getVirtualRendererSize() const {
    if (normal_ && normal_->hasTexture()) return normal_->getOriginalSize();
    if (title_ && !titleText_.empty()) return title_->getContentSize();
    return Size::ZERO;
}

void Button::onSizeChanged() {
    // The images are set together in init(), so checking one of them covers all three.
    if (!normal_) return;  // not initialised yet
    Vec2 centre(size_.width / 2, size_.height / 2);
    for (Scale9Image* i : {normal_, pressed_, disabled_}) {
        i->setContentSize(size_);
        i->setPosition(centre);
    }
    layoutTitle();
}

// ---------------------------------------------------------------- states

void Button::showOnly(Scale9Image* shown) {
    for (Scale9Image* i : {normal_, pressed_, disabled_}) i->setVisible(i == shown);
}

// The scale is set, not multiplied, so repeated presses do not build up.
void Button::setZoom(float scale) {
    for (Scale9Image* i : {normal_, pressed_, disabled_}) i->setScale(scale);
    if (title_) title_->setScale(scale);
}

void Button::onPressStateChangedToNormal() {
    showOnly(normal_);
    setZoom(1);
}

void Button::onPressStateChangedToPressed() {
    // Without a pressed texture the normal image stays visible, and only the zoom can show the
    // press. A zoomScale_ of 0.1 gives a scale of 1.1; with pressedAction_ off the scale stays 1.
    showOnly(pressed_->hasTexture() ? pressed_ : normal_);
    setZoom(pressedAction_ ? 1 + zoomScale_ : 1);
}

void Button::onPressStateChangedToDisabled() {
    showOnly(disabled_->hasTexture() ? disabled_ : normal_);
    setZoom(1);
}

// ---------------------------------------------------------------- title

void Button::rebuildTitle() {
    if (title_) removeRenderer(title_);
    title_ = createTextRenderer(titleText_, titleFontName_, titleFontSize_);
    if (!title_) return;
    title_->setTextColor(Color4B(titleColor_, 255));
    addRenderer(title_);
    // A title rebuilt while the button is held down takes over the current zoom, which setZoom
    // last gave to the images.
    if (normal_->getScale() != 1) title_->setScale(normal_->getScale());
    adaptSizeToRenderer();
    layoutTitle();
}

// Runs after each size change and rebuild, since both the title's centre and its box follow from
// size_.
void Button::layoutTitle() {
    if (!title_) return;
    title_->setPosition(Vec2(size_.width / 2, size_.height / 2));
    // A button of a chosen size sets its title inside that box, so alignment and wrapping show.
    if (ignoreSize_) {
        title_->setDimensions(0, 0);
    } else {
        title_->setDimensions(size_.width, size_.height);
    }
    title_->setAlignment(titleH_, titleV_);
}

void Button::setTitleText(const std::string& text) {
    titleText_ = text;
    if (!title_) {
        // An empty text creates no renderer. Once one exists it is kept and given the empty
        // string, and getVirtualRendererSize then ignores it because it checks titleText_.
        if (text.empty()) return;
        rebuildTitle();
        return;
    }
    title_->setString(text);
    adaptSizeToRenderer();
}

std::string Button::getTitleText() const { return titleText_; }

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    if (title_) title_->setTextColor(Color4B(color, 255));
}

// Before the first text there is nothing to rebuild: the size is only stored, and rebuildTitle
// picks it up later. The font name works the same way.
void Button::setTitleFontSize(float size) {
    titleFontSize_ = size;
    if (title_) rebuildTitle();
}

void Button::setTitleFontName(const std::string& name) {
    titleFontName_ = name;
    if (title_) rebuildTitle();
}

void Button::setTitleAlignment(TextHAlignment h) { setTitleAlignment(h, titleV_); }

void Button::setTitleAlignment(TextHAlignment h, TextVAlignment v) {
    titleH_ = h;
    titleV_ = v;
    if (title_) title_->setAlignment(h, v);
}

}  // namespace engine::ui
