// A one-line text input. A touch on the field gives it the keyboard (ATTACH_WITH_IME); a touch
// that reaches it elsewhere, the keyboard's done key, or detachWithIME() takes the keyboard away
// (DETACH_WITH_IME). Typed text arrives through IMEDispatcher (or insertText on the focused
// field): INSERT_TEXT and DELETE_BACKWARD report each change. The maximum length counts
// characters (UTF-8 code points), and text beyond it is not taken. While empty the field shows
// its placeholder in the placeholder colour.
#pragma once

#include <functional>
#include <string>

#include "engine/Label.h"
#include "engine/ui/Utf8Text.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool init() override;
    bool init(const std::string& placeholder, const std::string& fontName, float fontSize);
    ~TextField() override;

    // --- text ---
    void setString(const std::string& text);  // cut to the maximum length; reports nothing
    const std::string& getString() const { return text_; }
    int getStringLength() const;  // characters
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(const Color3B& color) { setPlaceHolderColor(Color4B(color, 255)); }
    void setPlaceHolderColor(const Color4B& color);
    const Color4B& getPlaceHolderColor() const { return placeholderColor_; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    void setMaxLength(int length);  // also enables the limit
    int getMaxLength() const { return maxLength_; }

    // --- font and box ---
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setTextAreaSize(const Size& size) { setContentSize(size); }
    void setTextHorizontalAlignment(TextHAlignment h);
    void setTextVerticalAlignment(TextVAlignment v);
    Label* getVirtualRenderer() const { return label_; }
    bool isShowingPlaceHolder() const { return text_.empty(); }
    std::string getShownText() const override { return text_.empty() ? placeholder_ : text_; }

    // --- keyboard ---
    void attachWithIME();
    void detachWithIME();
    void didNotSelectSelf() { detachWithIME(); }
    bool isAttachedWithIME() const;
    static TextField* getFocused();
    void insertText(const std::string& text);  // as typed: stops at a line break, which detaches
    void deleteBackward();                     // removes the last character

    void addEventListener(const Callback& callback) { callback_ = callback; }
    template <typename T>
    void addEventListener(T* target, void (T::*handler)(Ref*, EventType)) {
        callback_ = [target, handler](Ref* s, EventType e) { (target->*handler)(s, e); };
    }

    void onExit() override;
    Size getVirtualRendererSize() const override;
    std::string describe() const override { return "TextField"; }

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onSizeChanged() override;

private:
    void rebuild();
    void refreshShown();
    void report(EventType type);
    std::string fitted(const std::string& text) const;  // the part that stays within the limit

    Label* label_ = nullptr;
    std::string text_, placeholder_;
    std::string fontName_ = "Arial";
    float fontSize_ = 12;
    Color4B textColor_ = Color4B::WHITE;
    Color4B placeholderColor_ = Color4B(160, 160, 160, 255);
    bool maxLengthEnabled_ = false;
    int maxLength_ = 0;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::CENTER;
    Callback callback_;
};

}  // namespace engine::ui
