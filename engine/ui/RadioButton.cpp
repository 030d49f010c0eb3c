/*
 * Turns a finished tap on a radio button into a selection change and the matching reports. A
 * button in a group hands the tap to the group, which updates its members through setSelected()
 * and then notifies listeners; a button without a group selects itself. The selection is stored in
 * the buttons' own selected_ flags, and the group finds the current one by scanning them. The
 * group retains its buttons while they point back to it unretained, so both sides of the link are
 * changed together.
 */
#include "engine/ui/RadioButton.h"

#include <algorithm>

#include "engine/ui/Scale9Image.h"

namespace engine::ui {

// ---------------------------------------------------------------- button

RadioButton* RadioButton::create(const std::string& background, const std::string& mark) {
    return createWithInit<RadioButton>(background, mark);
}

bool RadioButton::init() {
    if (!Widget::init()) return false;
    background_ = Scale9Image::create();
    mark_ = Scale9Image::create();
    addRenderer(background_);
    addRenderer(mark_);
    mark_->setVisible(false);
    setTouchEnabled(true);
    return true;
}

bool RadioButton::init(const std::string& background, const std::string& mark) {
    if (!init()) return false;
    background_->loadTexture(background);
    mark_->loadTexture(mark);
    // The mark keeps its picture's own size and is just centred in onSizeChanged(), whereas the
    // background is stretched to the whole button.
    mark_->setContentSize(mark_->getOriginalSize());
    adaptSizeToRenderer();
    onSizeChanged();
    return true;
}

Size RadioButton::getVirtualRendererSize() const {
    return background_ ? background_->getOriginalSize() : Size::ZERO;
}

void RadioButton::onSizeChanged() {
    if (!background_) return;
    Vec2 centre(size_.width / 2, size_.height / 2);
    background_->setContentSize(size_);
    background_->setPosition(centre);
    mark_->setPosition(centre);
}

void RadioButton::setSelected(bool selected) {
    selected_ = selected;
    mark_->setVisible(selected);
}

void RadioButton::report(EventType type) {
    // Calls a copy of the listener, so a handler that replaces the listener does not destroy the
    // function it is running in.
    if (Callback cb = callback_) cb(this, type);
}

void RadioButton::onTouchEnded(Touch* touch, Event* event) {
    // Read before the base handler runs, so the decision rests on the press as it stood when the
    // finger lifted. The retain keeps the button alive if a listener drops the last other
    // reference.
    bool tapped = gestureLive() && highlighted_;
    retain();
    Widget::onTouchEnded(touch, event);
    if (tapped && !selected_) {
        if (group_) {
            group_->selectByUser(this);
        } else {
            setSelected(true);
            report(EventType::SELECTED);
        }
    }
    release();
}

// ---------------------------------------------------------------- group

RadioButtonGroup* RadioButtonGroup::create() { return createWithInit<RadioButtonGroup>(); }

RadioButtonGroup::~RadioButtonGroup() {
    for (RadioButton* b : buttons_) {
        // A button may outlive its group, so its back pointer is cleared before the group's
        // reference is given up.
        b->group_ = nullptr;
        b->release();
    }
}

void RadioButtonGroup::addRadioButton(RadioButton* button) {
    // A button that already has a group, this one included, is ignored, which also rules out
    // duplicates.
    if (!button || button->group_) return;
    button->retain();
    button->group_ = this;
    buttons_.push_back(button);
    if (!allowNone_ && getSelectedButtonIndex() < 0) {
        setSelectedButton(button);
    } else if (button->isSelected()) {
        setSelectedButton(button);  // at most one stays selected
    }
}

// The group's reference is released last, after the flag has been read and cleared. With A, B and
// C where B is selected, removing B selects A, unless an empty selection is allowed; nothing is
// reported.
void RadioButtonGroup::removeRadioButton(RadioButton* button) {
    auto it = std::find(buttons_.begin(), buttons_.end(), button);
    if (it == buttons_.end()) return;
    buttons_.erase(it);
    button->group_ = nullptr;
    bool wasSelected = button->isSelected();
    button->setSelected(false);
    button->release();
    if (wasSelected && !allowNone_ && !buttons_.empty()) setSelectedButton(0);
}

RadioButton* RadioButtonGroup::getRadioButtonByIndex(int index) const {
    if (index < 0 || index >= getNumberOfRadioButtons()) return nullptr;
    return buttons_[static_cast<size_t>(index)];
}

void RadioButtonGroup::setSelectedButton(int index) {
    RadioButton* chosen = getRadioButtonByIndex(index);
    // An index out of range, such as -1, clears the selection if none is allowed and otherwise
    // leaves it as it was.
    if (!chosen && !allowNone_) return;
    for (RadioButton* b : buttons_) b->setSelected(b == chosen);
}

void RadioButtonGroup::setSelectedButton(RadioButton* button) {
    auto it = std::find(buttons_.begin(), buttons_.end(), button);
    setSelectedButton(it == buttons_.end() ? -1 : static_cast<int>(it - buttons_.begin()));
}

int RadioButtonGroup::getSelectedButtonIndex() const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isSelected()) return static_cast<int>(i);
    return -1;
}

void RadioButtonGroup::selectByUser(RadioButton* button) {
    // The old selection must be looked up before the flags change. Listeners then hear UNSELECTED,
    // SELECTED and SELECT_CHANGED in that order, and the index is read again for the last one, so
    // it reflects what the button listeners did.
    RadioButton* before = getRadioButtonByIndex(getSelectedButtonIndex());
    retain();
    setSelectedButton(button);
    if (before && before != button) before->report(RadioButton::EventType::UNSELECTED);
    button->report(RadioButton::EventType::SELECTED);
    if (Callback cb = callback_) cb(button, getSelectedButtonIndex(), EventType::SELECT_CHANGED);
    release();
}

}  // namespace engine::ui
