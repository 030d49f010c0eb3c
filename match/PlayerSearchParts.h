// Pieces the search screens and the seat panels are built from. Internal to match/.
#pragma once

#include <string>

#include "engine/Types.h"
#include "match/SearchScreen.h"

namespace engine {
class Label;
class Node;
class Sprite;
namespace ui {
class Button;
class Layout;
}  // namespace ui
}  // namespace engine

namespace playersearch {

inline constexpr const char* kFont = "fonts/Arial Bold.ttf";
inline constexpr const char* kDefaultPicture = "gamePlayer1.png";
inline constexpr float kSlideSeconds = 0.3f;
inline constexpr float kPictureSeconds = 0.1f;  // each of the twenty search pictures
inline constexpr int kSearchPictures = 20;

// Pictures named by a seat or a setting are outside input: only an https address is downloaded,
// and only a plain file name (no folders) is looked up among the assets.
bool isPictureAddress(const std::string& image);
// The asset to show for `image`: itself when it is a plain file name, else `fallback`.
std::string assetPicture(const std::string& image, const char* fallback);
// Sets `text`, cut (with "..") to what fits in `maxWidth` points.
void setFittedText(engine::Label* label, const std::string& text, float maxWidth);

engine::Sprite* makeSprite(const std::string& file);  // an empty sprite when the file is missing
engine::Label* makeLabel(const std::string& text, float size);  // white, in kFont
// The search pictures 1.png .. 20.png in an endless loop (action tag 171).
void startPictureCycle(engine::Node* picture);

// A title board "MultiPlayerLabelBoard.png" with a 20-point title; not touchable.
engine::ui::Button* addTitleBoard(engine::ui::Layout* layer, const std::string& title, const engine::Vec2& at);
// The hidden "**Only 2 Player Supported" note.
void addSeatsNote(engine::ui::Layout* layer, const engine::Vec2& at);
// "vsPlayer.png" at the centre line of the slots.
engine::Sprite* addVersus(engine::ui::Layout* layer, const engine::Vec2& at);
// A place of the search screen at `at`: the frame "goldenFrame1.png", `picture` on top and an
// empty name under the frame, each at its own scale.
gridlark::match::SearchScreen::Slot addPlace(engine::ui::Layout* layer, const std::string& picture, const engine::Vec2& at,
                               const engine::Vec2& frameScale, const engine::Vec2& pictureScale);
// The hidden red "No Player Found" panel, 150 x 20, centred on `at`.
engine::ui::Layout* addNoPlayerPanel(engine::ui::Layout* layer, const engine::Vec2& at);

}  // namespace playersearch
