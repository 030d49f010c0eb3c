// One seat's panel, a child view of the match scene's seat columns: the name plate (tag 1001),
// the picture (1002, a downloaded one over it as 1004), the chips plate (1003), the badge with
// the seat's box count and, while a match runs, the frame (148) holding its turn timer (134).
// It shows what it is told; who sits there and what a seat's turn does is the scene's call.
#pragma once

#include <functional>
#include <string>

#include "engine/Types.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

namespace engine {
class ProgressTimer;
namespace ui {
class Button;
}  // namespace ui
}  // namespace engine

namespace gridlark::match {

class SeatPanel : public engine::ui::Layout {
public:
    using TouchHook = std::function<void(engine::Ref* sender, engine::ui::Widget::TouchEventType type)>;
    static constexpr int kTagName = 1001;
    static constexpr int kTagPicture = 1002;
    static constexpr int kTagChips = 1003;
    static constexpr int kTagRemotePicture = 1004;
    static constexpr int kTagTimerFrame = 148;
    static constexpr int kTagTurnTimer = 134;
    static constexpr const char* kBadgeName = "boxCount";
    static constexpr const char* kBlankPicture = "blank_player_img.png";

    // A panel of `size` aligned to the top or bottom of its column, at the left or right edge of
    // the screen, showing `picture`; touches on its parts go to `onTouch`.
    static SeatPanel* create(const engine::Size& size, bool top, bool leftColumn, const std::string& picture,
                             TouchHook onTouch);
    bool init(const engine::Size& size, bool top, bool leftColumn, const std::string& picture, TouchHook onTouch);
    using engine::ui::Layout::init;

    // ---- its parts (null when missing)
    engine::ui::Button* namePlate() const;
    engine::ui::Button* picture() const;
    engine::ui::Button* chipsPlate() const;
    engine::Node* timerFrame() const;
    engine::ProgressTimer* turnTimer() const;

    // ---- what it shows
    // A seated player: the panel opaque, the name fitted to the plate (ours in our own colour).
    void showPlayer(const std::string& name, bool own);
    void showChips(int chips);  // "5.6K" style
    // A fresh picture button; a downloaded picture, if any, goes with the old one.
    void showPicture(const std::string& image);
    void showRemotePicture(engine::Node* remote);  // over the picture, at its size
    void showEmpty();  // nobody sits here: faded, no name, no chips, the blank picture
    // The badge in the seat's colour with its box count; hidden when the seat is empty.
    void showBoxCount(int boxes, bool seated, const engine::Color3B& colour);
    void removeTimerFrame();  // the next match builds frame and timer again

private:
    engine::ui::Button* addBarButton(const std::string& image, int tag, int align, float width, float height);
    engine::Size pictureSize() const;

    TouchHook onTouch_;
};

}  // namespace gridlark::match
