// How a layout places one child: margins for every kind, gravity in linear layouts, alignment
// (to the parent or to a named sibling) in relative layouts. Margins count only on the sides the
// placement pins: a child centred on an axis ignores that axis's margins.
#pragma once

#include <string>

#include "engine/Ref.h"

namespace engine::ui {

struct Margin {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr Margin() = default;
    constexpr Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    constexpr bool operator==(const Margin&) const = default;
};

class LayoutParameter : public Ref {
public:
    enum class Type { NONE, LINEAR, RELATIVE };
    static LayoutParameter* create();
    bool init() { return true; }
    void setMargin(const Margin& m) { margin_ = m; }
    const Margin& getMargin() const { return margin_; }
    Type getLayoutType() const { return type_; }

protected:
    Type type_ = Type::NONE;
    Margin margin_;
};

class LinearLayoutParameter : public LayoutParameter {
public:
    enum class LinearGravity { NONE, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };
    static LinearLayoutParameter* create();
    bool init();
    void setGravity(LinearGravity g) { gravity_ = g; }
    LinearGravity getGravity() const { return gravity_; }

private:
    LinearGravity gravity_ = LinearGravity::NONE;
};

class RelativeLayoutParameter : public LayoutParameter {
public:
    // Numbered as the scenes number them (5 is centred in the parent).
    enum class RelativeAlign {
        NONE,
        PARENT_TOP_LEFT,
        PARENT_TOP_CENTER_HORIZONTAL,
        PARENT_TOP_RIGHT,
        PARENT_LEFT_CENTER_VERTICAL,
        CENTER_IN_PARENT,
        PARENT_RIGHT_CENTER_VERTICAL,
        PARENT_LEFT_BOTTOM,
        PARENT_BOTTOM_CENTER_HORIZONTAL,
        PARENT_RIGHT_BOTTOM,
        LOCATION_ABOVE_LEFTALIGN,
        LOCATION_ABOVE_CENTER,
        LOCATION_ABOVE_RIGHTALIGN,
        LOCATION_LEFT_OF_TOPALIGN,
        LOCATION_LEFT_OF_CENTER,
        LOCATION_LEFT_OF_BOTTOMALIGN,
        LOCATION_RIGHT_OF_TOPALIGN,
        LOCATION_RIGHT_OF_CENTER,
        LOCATION_RIGHT_OF_BOTTOMALIGN,
        LOCATION_BELOW_LEFTALIGN,
        LOCATION_BELOW_CENTER,
        LOCATION_BELOW_RIGHTALIGN,
    };
    static RelativeLayoutParameter* create();
    bool init();
    void setAlign(RelativeAlign a) { align_ = a; }
    RelativeAlign getAlign() const { return align_; }
    void setRelativeName(const std::string& n) { name_ = n; }  // this child's name for siblings
    const std::string& getRelativeName() const { return name_; }
    void setRelativeToWidgetName(const std::string& n) { toName_ = n; }  // the sibling to align to
    const std::string& getRelativeToWidgetName() const { return toName_; }

private:
    RelativeAlign align_ = RelativeAlign::NONE;
    std::string name_, toName_;
};

}  // namespace engine::ui
