// The search screen, a child view of the match scene while an online room fills: the local
// player beside the versus badge, one opponent slot (two seats) or three (four seats) cycling
// the search pictures until a player is found for them, the "No Player Found" notice and a
// cancel control. It shows what it is told; who was found and what cancelling does is the
// scene's call.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

namespace engine {
class Label;
}  // namespace engine

namespace gridlark::match {

class SearchScreen : public engine::ui::Layout {
public:
    using TouchHook = std::function<void(engine::Ref* sender, engine::ui::Widget::TouchEventType type)>;
    static constexpr int kTag = 170;
    static constexpr int kTagAnimation = 171;  // the picture cycle of a slot still searching

    // One place of the screen; the picture is a sprite cycling the search pictures.
    struct Slot {
        engine::Node* frame = nullptr;
        engine::Node* picture = nullptr;
        engine::Label* name = nullptr;
        std::string playerId;  // the player it shows; empty while it searches
    };
    struct LocalPlayer {
        std::string name;
        std::string image;  // a file name or an https address
    };

    // The screen over `visible` (from `origin`), for two seats or four; `onCancel` gets the
    // cancel control's touches.
    static SearchScreen* create(const engine::Size& visible, const engine::Vec2& origin, bool twoSeats,
                                const LocalPlayer& me, TouchHook onCancel);
    bool init(const engine::Size& visible, const engine::Vec2& origin, bool twoSeats, const LocalPlayer& me,
              TouchHook onCancel);
    using engine::ui::Layout::init;

    bool twoSeats() const { return twoSeats_; }
    const std::vector<Slot>& slots() const { return slots_; }
    int foundCount() const { return found_; }  // opponent slots showing a found player
    engine::Node* noPlayerPanel() const { return noPlayerPanel_; }

    // A found player in the next opponent slot (the four-seat screen then shows the slot after
    // it); false when the slots are full or the player is shown already.
    bool showFoundPlayer(const std::string& playerId, const std::string& name, const std::string& image);
    void showNoPlayerFound();
    // A friend's table: its code to share, between the portraits (shown again, it replaces itself).
    static constexpr const char* kTableCodeName = "friendCode";
    void showTableCode(const std::string& code);

private:
    void buildTwoSeats(float w, float h, const LocalPlayer& me);
    void buildFourSeats(float w, float h, const LocalPlayer& me);
    void addCancel(engine::Node* control);

    TouchHook onCancel_;
    std::vector<Slot> slots_;
    int found_ = 0;
    bool twoSeats_ = true;
    engine::Node* noPlayerPanel_ = nullptr;
};

}  // namespace gridlark::match
