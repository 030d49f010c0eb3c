// The chat panel, a child node of the match scene: template phrases at the left, the history
// beside them, the text field with its "SEND" button and the count of characters left at the
// bottom, and the close button. Built hidden. It lays itself out, keeps the input row above an
// on-screen keyboard and reports touches; what a phrase or "SEND" does is the scene's call.
#pragma once

#include <functional>
#include <string>

#include "engine/Types.h"
#include "engine/ui/IMEDispatcher.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"

class Utilities;
namespace engine {
class Label;
namespace ui {
class Button;
class ListView;
}  // namespace ui
}  // namespace engine

namespace gridlark::match {

class ChatPanel : public engine::ui::Layout, public engine::ui::IMEDelegate {
public:
    using TouchType = engine::ui::Widget::TouchEventType;
    using TouchHook = std::function<void(engine::Ref* sender, TouchType type)>;
    static constexpr int kMaxCharacters = 40;  // the text field's limit

    // The hooks must be set before create builds the widgets that call them.
    struct Hooks {
        TouchHook phrase, send, close;
        std::function<void(engine::Ref* sender, engine::ui::TextField::EventType type)> field;
        std::function<void(engine::ui::IMEKeyboardNotificationInfo& info, bool shown)> keyboard;
    };
    static ChatPanel* create(const engine::Size& visible, const engine::Vec2& origin, Utilities* factory, Hooks hooks);
    bool init(const engine::Size& visible, const engine::Vec2& origin, Utilities* factory, Hooks hooks);
    using engine::ui::Layout::init;

    // The phrases, one button each (the empty ends are spacers), wired to `phrase`.
    static engine::ui::ListView* makeTemplateList(const engine::Size& visible, const engine::Vec2& origin,
                                                  const Utilities* factory, const TouchHook& phrase);
    static engine::ui::ListView* makeHistoryList(const engine::Size& visible, const engine::Vec2& origin);

    // ---- its parts
    engine::ui::ListView* history() const { return history_; }
    engine::ui::TextField* field() const { return field_; }
    engine::ui::Button* sendButton() const { return send_; }
    engine::Node* fieldBackground() const { return well_; }
    engine::Label* charsLeftLabel() const { return charsLeft_; }

    // ---- what it shows
    void open() { setVisible(true); }
    void close() { setVisible(false); }
    bool isOpen() const { return isVisible(); }
    // One line of the history, "name: message" fitted to the list's width; returns its text.
    std::string addHistoryLine(const std::string& text, const Utilities* factory);
    void updateCharsLeft();            // "N left"; orange at the limit
    void raiseInputRow(float lift);    // above a keyboard `lift` points high
    void lowerInputRow();              // back to its place

    void keyboardWillShow(engine::ui::IMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(engine::ui::IMEKeyboardNotificationInfo& info) override;

    // The line at the panel's top saying whose turn it is and how long it has left, so the
    // match stays in sight while the panel is open.
    void showTurn(const std::string& text);
    std::string turnText() const;

private:
    void addInputRow(const engine::Size& visible, const engine::Vec2& origin, const Utilities* factory);

    Hooks hooks_;
    engine::ui::ListView* history_ = nullptr;
    engine::ui::TextField* field_ = nullptr;
    engine::ui::Button* send_ = nullptr;
    engine::Node* well_ = nullptr;
    engine::Label* charsLeft_ = nullptr;
    engine::Label* turnLine_ = nullptr;
};

}  // namespace gridlark::match
