// The result banner, a child node of the match scene: from the end of a match until the next
// count-down it says who won and by how much and what the match did to the local player's chips,
// with a strip in the winner's colour, a Leave button and, where there is one, a second button
// (a rematch online, the review at the computer table). It lays itself out in the room it is
// given; what the texts say and what its buttons do is the scene's call.
#pragma once

#include <functional>
#include <string>

#include "engine/Types.h"
#include "engine/ui/Layout.h"
#include "match/ResultText.h"

namespace engine::ui {
class Button;
}  // namespace engine::ui

namespace gridlark::match {

class ResultBanner : public engine::ui::Layout {
public:
    static constexpr int kTag = 176;
    static constexpr float kFullHeight = 100;  // from here each line has a row of its own
    static constexpr float kLeastHeight = 26;  // one row: the Leave button and a margin
    static constexpr float kMaxWidth = 300;

    struct Look {
        engine::Color3B strip;   // the winner's colour, white for a draw
        engine::Color3B title;
    };
    // A banner of `size`; `onLeave` runs when Leave is tapped; `second` (may be null) goes beside
    // Leave. Its bottom centre is its position; it pops in when shown.
    static ResultBanner* create(const engine::Size& size, const ResultText& text, const Look& look,
                                std::function<void()> onLeave, engine::ui::Button* second);
    bool init(const engine::Size& size, const ResultText& text, const Look& look, std::function<void()> onLeave,
              engine::ui::Button* second);
    using engine::ui::Layout::init;

    void popIn();  // from 0.8 to full size in 0.2 s

private:
    void layOutFull(const ResultText& text, engine::Color3B titleColour, engine::ui::Button* leave,
                    engine::ui::Button* second);
    void layOutCompact(const ResultText& text, engine::Color3B titleColour, engine::ui::Button* leave,
                       engine::ui::Button* second);

    std::function<void()> onLeave_;
};

}  // namespace gridlark::match
