// The UI factory every screen builds its widgets with: buttons, labels, sprites, text fields and
// radial progress timers in the game's standard fonts, sizes and tints, each added to its parent
// in one call. Also the shared helpers `suffixNumber`, `trim` and `isInternetConnected`.
//
// A `Utilities` is a colour layer (opaque white) that is never shown; it only carries the
// defaults. `Utilities::create()` returns an autoreleased object: keep it (retain, or add it to a
// node) when it must outlive the current frame.
#pragma once

#include <string>

#include "engine/Layer.h"
#include "engine/Types.h"
#include "engine/ui/Widget.h"

namespace engine {
class Label;
class ProgressTimer;
class Sprite;
namespace ui {
class Button;
class Layout;
class TextBMFont;
class TextField;
}  // namespace ui
}  // namespace engine

// The address the internet probes fetch while the setting SettingsKeys::internetprobeurl is empty.
// Shared by Utilities::isInternetConnected and NetworkRechablity.
inline constexpr const char* kDefaultInternetProbeUrl = "http://connectivitycheck.gstatic.com/generate_204";

class Utilities : public engine::LayerColor {
public:
    // Touch callbacks are the engine widgets' own: void(Ref* sender, Widget::TouchEventType type).
    using TouchCallback = engine::ui::Widget::TouchCallback;

    static Utilities* create();
    bool init() override;

    // ---- defaults carried by the factory
    std::string fontName = "fonts/Arial Bold.ttf";
    std::string bmFontName = "fonts/font.fnt";
    float titleFontSize = 18;
    float smallFontSize = 11;
    float largeFontSize = 50;
    float tinyFontSize = 8;
    engine::Color3B pinkTint = engine::Color3B(255, 61, 113);
    engine::Color3B navyTint = engine::Color3B(5, 51, 114);

    // ---- buttons (the second colour of each is accepted and ignored)

    // Image button (normal image only) with a title in the given font, size and colour.
    engine::ui::Button* addButton(const std::string& normalImage, const std::string& title,
                                  const std::string& titleFont, float fontSize, const engine::Vec2& position,
                                  const engine::Color3B& titleColor, const engine::Color3B& secondColor,
                                  const TouchCallback& callback, engine::Node* layer, int z);
    // Scale-9 button, title aligned right, the whole button tinted; an empty image gives a bare title.
    engine::ui::Button* addButtonInLayout(const std::string& normalImage, const std::string& title,
                                          const std::string& titleFont, float fontSize,
                                          const engine::Vec2& position, const engine::Color3B& color,
                                          const engine::Color3B& secondColor, const TouchCallback& callback,
                                          engine::ui::Layout* layout, int z);
    // Button holding an icon (tag 1001) at 0.11 x width and a label (the given tag) 2 points right
    // of it, both vertically centred; with an empty label text the icon is centred.
    engine::ui::Button* addButtonWithLabel(const std::string& normalImage, const std::string& iconImage,
                                           const std::string& labelText, const std::string& labelFont,
                                           float fontSize, const engine::Vec2& position,
                                           const engine::Color3B& labelColor, const engine::Color3B& secondColor,
                                           const TouchCallback& callback, engine::Node* layer, int z, int tag);
    // As addButtonWithLabel, but the icon has no tag and the label is returned.
    engine::Label* addButtonWithReturnLabel(const std::string& normalImage, const std::string& iconImage,
                                            const std::string& labelText, const std::string& labelFont,
                                            float fontSize, const engine::Vec2& position,
                                            const engine::Color3B& labelColor, const engine::Color3B& secondColor,
                                            const TouchCallback& callback, engine::Node* layer, int z, bool flag,
                                            int tag);
    // As addButtonWithLabel into a layout: no tags, the label is named "labelInBtn", gap 8.
    engine::ui::Button* addButtonWithLabelInLayout(const std::string& normalImage, const std::string& iconImage,
                                                   const std::string& labelText, const std::string& labelFont,
                                                   float fontSize, const engine::Vec2& position,
                                                   const engine::Color3B& labelColor,
                                                   const engine::Color3B& secondColor, const TouchCallback& callback,
                                                   engine::ui::Layout* layout, int z);

    // ---- labels

    // TrueType label, left and top aligned, in the text colour.
    engine::Label* addtitleLabel(const std::string& text, const std::string& font, float fontSize,
                                 const engine::Vec2& position, const engine::Color4B& textColor,
                                 engine::Node* layer, int z);
    engine::Label* addtitleLabelInLayout(const std::string& text, const std::string& font, float fontSize,
                                         const engine::Vec2& position, const engine::Color4B& textColor,
                                         engine::ui::Layout* layout, int z);
    // Bitmap-font text widget.
    engine::ui::TextBMFont* addBMtitleLabel(const std::string& text, const std::string& bmFont,
                                            const engine::Vec2& position, engine::Node* layer, int z);

    // ---- sprites, fields, progress

    engine::Sprite* addSprite(const std::string& image, const engine::Vec2& position, engine::Node* layer, int z);
    engine::Sprite* addSpriteInLayout(const std::string& image, const engine::Vec2& position,
                                      engine::ui::Layout* layout, int z);
    // Text field (font size truncated to an integer); the initial text is set only when not
    // empty; the whole field is tinted with the colour.
    engine::ui::TextField* addTextFieldInLayout(const std::string& placeholder, const std::string& initialText,
                                                const std::string& font, float fontSize,
                                                const engine::Color3B& color, const engine::Vec2& position,
                                                engine::ui::Layout* layout, int z);
    // A clipping node (tag 148) at the position, its stencil a transparent sprite of the stencil
    // image scaled to the size, holding a radial progress timer of the progress image scaled to
    // the size. The clipping node goes into the layout; the timer is returned.
    engine::ProgressTimer* addProgressRadialInLayout(const std::string& stencilImage,
                                                     const std::string& progressImage, bool reverse,
                                                     float percentage, const engine::Vec2& position,
                                                     const engine::Size& size, engine::ui::Layout* layout, int z);

    // ---- helpers

    // Short text for an amount of chips: 500 -> "500", 1500 -> "1.5K", 1234567 -> "1.2M", -2000 -> "-2K".
    static std::string suffixNumber(int amount);
    // Blocking GET of the probe address (setting SettingsKeys::internetprobeurl) with connect and total
    // timeouts; true when the transfer succeeded.
    static bool isInternetConnected();

    std::string describe() const override { return "Utilities"; }
};

// A copy of the text without leading and trailing spaces (code 32 only; tabs and newlines stay).
std::string trim(const std::string& text);
