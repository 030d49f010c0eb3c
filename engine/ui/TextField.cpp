/*
 * Edits a string and shows it, or the placeholder, through one label. Text changes pass through
 * fitted for the length limit and then refreshShown. Keyboard focus is kept in IMEDispatcher, not
 * in the field, so attaching, detaching, leaving the screen and destruction all go through it.
 * Handlers run last, after the state they may ask about has been updated.
 */
#include "engine/ui/TextField.h"

#include <algorithm>

#include "engine/ui/IMEDispatcher.h"
#include "engine/ui/TextRenderer.h"

namespace engine::ui {

// ---------------------------------------------------------------- creation

TextField* TextField::create() { return createWithInit<TextField>(); }

TextField* TextField::create(const std::string& placeholder, const std::string& font, float size) {
    return createWithInit<TextField>(placeholder, font, size);
}

bool TextField::init() {
    if (!Widget::init()) return false;
    rebuild();
    setTouchEnabled(true);
    return true;
}

bool TextField::init(const std::string& placeholder, const std::string& font, float size) {
    placeholder_ = placeholder;
    fontName_ = font;
    fontSize_ = size;
    return init();
}

// The dispatcher holds the focused field by pointer, so the focus must be given up before this
// object is gone.
TextField::~TextField() { IMEDispatcher::getInstance()->clearFocus(this); }

void TextField::rebuild() {
    if (label_) removeRenderer(label_);
    // Built empty because refreshShown picks the string and colour to show.
    label_ = createTextRenderer("", fontName_, fontSize_);
    if (!label_) return;
    addRenderer(label_);
    refreshShown();
    onSizeChanged();
}

void TextField::refreshShown() {
    if (!label_) return;
    bool empty = text_.empty();
    label_->setString(empty ? placeholder_ : text_);
    label_->setTextColor(empty ? placeholderColor_ : textColor_);
    // Does nothing when the size was set explicitly; otherwise the widget grows or shrinks with
    // the string.
    adaptSizeToRenderer();
}

Size TextField::getVirtualRendererSize() const { return label_ ? label_->getContentSize() : Size::ZERO; }

void TextField::onSizeChanged() {
    if (!label_) return;
    if (ignoreSize_) {
        label_->setDimensions(0, 0);
    } else {
        label_->setDimensions(size_.width, size_.height);
    }
    label_->setAlignment(hAlign_, vAlign_);
    label_->setPosition(Vec2(size_.width / 2, size_.height / 2));
}

// ---------------------------------------------------------------- text

std::string TextField::fitted(const std::string& text) const {
    return maxLengthEnabled_ ? utf8Prefix(text, maxLength_) : text;
}

int TextField::getStringLength() const { return utf8Length(text_); }

void TextField::setString(const std::string& text) {
    // The limit counts code points, but a cut moves back to a whole character, so the result can
    // be shorter than maxLength_.
    text_ = fitted(text);
    refreshShown();
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refreshShown();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    placeholderColor_ = color;
    refreshShown();
}

void TextField::setTextColor(const Color4B& color) {
    textColor_ = color;
    refreshShown();
}

void TextField::setMaxLengthEnabled(bool enabled) {
    maxLengthEnabled_ = enabled;
    // Applies the rule to the text already held. Turning the limit on with a length of 0 empties
    // the field, and turning it off does not bring cut text back.
    setString(text_);
}

void TextField::setMaxLength(int length) {
    // A negative length counts as 0, which leaves no room for text.
    maxLength_ = std::max(0, length);
    setMaxLengthEnabled(true);
}

void TextField::setFontSize(float size) {
    fontSize_ = size;
    rebuild();
}

void TextField::setFontName(const std::string& name) {
    fontName_ = name;
    rebuild();
}

void TextField::setTextHorizontalAlignment(TextHAlignment h) {
    hAlign_ = h;
    onSizeChanged();
}

void TextField::setTextVerticalAlignment(TextVAlignment v) {
    vAlign_ = v;
    onSizeChanged();
}

// ---------------------------------------------------------------- keyboard

TextField* TextField::getFocused() { return IMEDispatcher::getInstance()->getFocusedField(); }

bool TextField::isAttachedWithIME() const { return getFocused() == this; }

void TextField::report(EventType type) {
    // Calls a copy, so a handler may replace callback_ while it runs. An empty callback is
    // skipped.
    if (Callback cb = callback_) cb(this, type);
}

void TextField::attachWithIME() {
    IMEDispatcher* ime = IMEDispatcher::getInstance();
    if (ime->getFocusedField() == this) return;
    // Holds the field while handlers run, since one of them may drop the last other reference.
    retain();
    // The old field reports DETACH_WITH_IME before this one takes the focus and reports
    // ATTACH_WITH_IME.
    if (TextField* other = ime->getFocusedField()) other->detachWithIME();
    ime->setFocus(this);
    ime->notifyKeyboard(true);
    report(EventType::ATTACH_WITH_IME);
    release();
}

void TextField::detachWithIME() {
    IMEDispatcher* ime = IMEDispatcher::getInstance();
    if (ime->getFocusedField() != this) return;
    retain();
    // Cleared before the report, so the handler finds the field detached and a nested
    // detachWithIME returns at once.
    ime->clearFocus(this);
    ime->notifyKeyboard(false);
    report(EventType::DETACH_WITH_IME);
    release();
}

void TextField::insertText(const std::string& text) {
    size_t lineBreak = text.find_first_of("\r\n");
    // Typing "ab\ncd" inserts "ab", drops "cd" and then detaches. Without a break the whole string
    // is taken.
    std::string typed = text.substr(0, lineBreak);
    std::string next = fitted(text_ + typed);
    retain();
    // With a limit of 3, typing "d" after "abc" gives "abc" again, so nothing is reported.
    if (next != text_) {
        text_ = next;
        refreshShown();
        report(EventType::INSERT_TEXT);
    }
    if (lineBreak != std::string::npos) detachWithIME();
    release();
}

void TextField::deleteBackward() {
    // Deleting from an empty field reports nothing.
    if (text_.empty()) return;
    text_ = utf8DropLast(text_);
    refreshShown();
    report(EventType::DELETE_BACKWARD);
}

bool TextField::onTouchBegan(Touch* touch, Event* event) {
    // The base runs the touch callback first, so a listener hears BEGAN before ATTACH_WITH_IME.
    bool claimed = Widget::onTouchBegan(touch, event);
    if (claimed) {
        attachWithIME();
    } else {
        detachWithIME();  // a touch elsewhere closes the keyboard
    }
    return claimed;
}

void TextField::onExit() {
    // Leaving the screen closes the keyboard without reporting to a screen that is going away.
    IMEDispatcher* ime = IMEDispatcher::getInstance();
    if (ime->getFocusedField() == this) {
        ime->clearFocus(this);
        ime->notifyKeyboard(false);
    }
    Widget::onExit();
}

}  // namespace engine::ui
