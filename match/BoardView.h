// The board on screen, a child node of the match scene: a dot per grid point, a button per line
// (named "H-r-c" / "V-r-c" after its line, so a touch tells which line was meant) and a hidden
// sprite per box ("B-r-c") that shows its owner once taken. It draws what it is told and reports
// touches; whether a touch may draw a line is the scene's call.
#pragma once

#include <functional>
#include <string>

#include "engine/Types.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

class Utilities;
namespace engine {
class Sprite;
class Texture2D;
namespace ui {
class Button;
}  // namespace ui
}  // namespace engine

namespace gridlark::match {

class BoardView : public engine::ui::Layout {
public:
    using TouchType = engine::ui::Widget::TouchEventType;
    static constexpr float kLineThickness = 44.0f / 3.0f;

    static BoardView* create();
    bool init() override;

    // Square cells, as large as `area` allows (whole points), and the grid's extent with them:
    // the lines' thickness beyond the last grid point.
    static engine::Size cellSizeFor(const engine::Size& area, int rows, int cols);
    static engine::Size extentFor(const engine::Size& cell, int rows, int cols);

    static std::string boxName(int r, int c);  // "B-r-c"
    static constexpr const char* kLastLineMarkName = "lastLineMark";

    // Every touch on a line button goes here (the scene's line input).
    std::function<void(engine::Ref* button, TouchType type)> onLineTouched;

    // ---- building
    void setCell(const engine::Size& cell);
    float cellWidth() const { return cell_.width; }
    float cellHeight() const { return cell_.height; }
    // Dots, line buttons and hidden boxes for a board of rows x cols, on top of what is there.
    void build(int rows, int cols, Utilities* factory);
    engine::ui::Button* addLineButton(int r, int c, const engine::Vec2& gridPoint, bool horizontal);
    void addBox(int r, int c, const std::string& image, const engine::Vec2& position, Utilities* factory);

    // ---- what it shows
    engine::ui::Button* lineButton(int r, int c, bool horizontal) const;
    engine::Sprite* box(int r, int c) const;
    // A line as drawn, in the colour of the seat that drew it; it takes no touches any more. It
    // is the last line drawn, and marked so until the next one.
    void showLine(engine::ui::Button* button, const engine::Color3B& colour);
    engine::Node* lastLineMark() const { return getChildByName(kLastLineMarkName); }
    // A taken box: shown with `texture` (else the picture file, else its own), tinted.
    void showBox(engine::Sprite* box, engine::Texture2D* texture, const std::string& picture,
                 const engine::Color3B& colour);

    static void playLineAnimation(engine::Node* node);
    static void playSquareAnimation(engine::Node* node, float scaleX, float scaleY);

private:
    void lineTouched(engine::Ref* sender, TouchType type);
    void markLastLine(const engine::ui::Button* button);

    engine::Size cell_;
};

}  // namespace gridlark::match
