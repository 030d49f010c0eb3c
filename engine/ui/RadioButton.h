// Radio-style choice: RadioButtons (a background picture and a mark shown while selected)
// joined in a RadioButtonGroup, of which at most one is selected. A tap selects the tapped
// button and reports to the group's listener (and the button's own); selecting in code does not.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine::ui {

class Scale9Image;
class RadioButtonGroup;

class RadioButton : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using Callback = std::function<void(RadioButton* button, EventType type)>;

    static RadioButton* create(const std::string& backgroundImage, const std::string& markImage);
    bool init() override;
    bool init(const std::string& backgroundImage, const std::string& markImage);

    void setSelected(bool selected);  // reports nothing
    bool isSelected() const { return selected_; }
    void addEventListener(const Callback& callback) { callback_ = callback; }
    RadioButtonGroup* getGroup() const { return group_; }
    Scale9Image* getBackgroundRenderer() const { return background_; }
    Scale9Image* getMarkRenderer() const { return mark_; }

    Size getVirtualRendererSize() const override;
    std::string describe() const override { return "RadioButton"; }

protected:
    void onTouchEnded(Touch* touch, Event* event) override;
    void onSizeChanged() override;

private:
    friend class RadioButtonGroup;
    void report(EventType type);
    Scale9Image* background_ = nullptr;
    Scale9Image* mark_ = nullptr;
    bool selected_ = false;
    RadioButtonGroup* group_ = nullptr;  // not retained; the group retains its buttons
    Callback callback_;
};

// Holds no pictures of its own; add it to the screen so it lives as long as its buttons show.
class RadioButtonGroup : public Widget {
public:
    enum class EventType { SELECT_CHANGED };
    using Callback = std::function<void(RadioButton* selected, int index, EventType type)>;

    static RadioButtonGroup* create();
    ~RadioButtonGroup() override;

    void addRadioButton(RadioButton* button);  // the first one is selected unless none may be
    void removeRadioButton(RadioButton* button);
    int getNumberOfRadioButtons() const { return static_cast<int>(buttons_.size()); }
    RadioButton* getRadioButtonByIndex(int index) const;  // null when out of range
    void setSelectedButton(int index);                    // reports nothing
    void setSelectedButton(RadioButton* button);
    int getSelectedButtonIndex() const;                   // -1 when none
    void setAllowedNoSelection(bool allowed) { allowNone_ = allowed; }
    bool isAllowedNoSelection() const { return allowNone_; }
    void addEventListener(const Callback& callback) { callback_ = callback; }
    std::string describe() const override { return "RadioButtonGroup"; }

private:
    friend class RadioButton;
    void selectByUser(RadioButton* button);
    std::vector<RadioButton*> buttons_;  // retained
    bool allowNone_ = false;
    Callback callback_;
};

}  // namespace engine::ui
