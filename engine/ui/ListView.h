// A scrolling list of item widgets, stacked top to bottom (vertical) or left to right
// (horizontal) with a fixed gap between items and a gravity across the list. The inner
// container is sized from the items (never smaller than the list), and a new list shows its
// first item at the top (or left).
#pragma once

#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine::ui {

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

    static ListView* create();
    bool init() override;

    void setDirection(Direction d) override;
    void setGravity(Gravity g);  // across the list: LEFT/RIGHT/CENTER_HORIZONTAL for vertical lists
    Gravity getGravity() const { return gravity_; }
    void setItemsMargin(float margin);  // the gap between neighbouring items
    float getItemsMargin() const { return itemsMargin_; }

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, int index);
    void removeItem(int index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(int index) const;  // null when out of range
    std::vector<Widget*> getItems() const;
    int getIndex(const Widget* item) const;  // -1 when not an item
    void refreshView();  // places the items again (done by itself after every change)

    // The list sizes its own inner container from its items; a requested size only counts where
    // it is larger along the scrolling direction.
    void setInnerContainerSize(const Size& size) override;

    void onInnerContentChanged() override { refreshView(); }
    std::string describe() const override { return "ListView"; }

protected:
    void onSizeChanged() override;

private:
    void applyItemParameters();
    Size contentExtent() const;

    Gravity gravity_ = Gravity::LEFT;
    float itemsMargin_ = 0;
    Size requested_;
    bool refreshing_ = false;
};

}  // namespace engine::ui
