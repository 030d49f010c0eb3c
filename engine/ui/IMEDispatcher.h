// The on-screen keyboard stand-in. One text field at a time has the keyboard ("focus"); the
// platform (the desktop shell's key presses, a script's "type") feeds it text through the
// dispatcher. Objects that want to know when the keyboard shows or hides derive from
// IMEDelegate: they are registered while they live.
#pragma once

#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine::ui {

class TextField;

struct IMEKeyboardNotificationInfo {
    Rect begin;  // where the keyboard was (design points)
    Rect end;    // where it will be
    float duration = 0;
};

class IMEDelegate {
public:
    IMEDelegate();
    virtual ~IMEDelegate();
    IMEDelegate(const IMEDelegate&) = delete;
    IMEDelegate& operator=(const IMEDelegate&) = delete;
    virtual void keyboardWillShow(IMEKeyboardNotificationInfo&) {}
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo&) {}
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo&) {}
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo&) {}
};

class IMEDispatcher {
public:
    static IMEDispatcher* getInstance();

    // --- from the platform ---
    void dispatchInsertText(const std::string& text);  // "\n" ends the input (the keyboard's done key)
    void dispatchDeleteBackward();
    void dispatchKeyboardDone();  // the focused field lets the keyboard go
    TextField* getFocusedField() const { return focused_; }
    bool isKeyboardShown() const { return focused_ != nullptr; }

    // --- from the text fields ---
    void setFocus(TextField* field);     // the field has attached (null: none has the keyboard)
    void clearFocus(TextField* field);   // forgets the field if it has the keyboard
    void notifyKeyboard(bool show);      // tells the delegates, when there is an on-screen keyboard
    // --- from the platform: the height of its on-screen keyboard in design points; 0 (the
    // default, a desktop with a real keyboard) means none shows, so nothing needs to move.
    void setScreenKeyboardHeight(float height) { keyboardHeight_ = height > 0 ? height : 0; }
    float getScreenKeyboardHeight() const { return keyboardHeight_; }
    void addDelegate(IMEDelegate* d);
    void removeDelegate(IMEDelegate* d);

private:
    IMEDispatcher() = default;
    TextField* focused_ = nullptr;
    float keyboardHeight_ = 0;
    std::vector<IMEDelegate*> delegates_;
};

}  // namespace engine::ui
