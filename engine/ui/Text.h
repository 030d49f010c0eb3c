// Text as a widget (TrueType file, bitmap font or system family, chosen by the font name). As
// large as the text unless given a size, which becomes the box the text wraps and aligns in.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    bool init(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    // A box for the text to wrap and align in; a zero width or height follows the text.
    void setTextAreaSize(const Size& size) { setContentSize(size); }
    void setContentSize(const Size& size) override;
    void setTextHorizontalAlignment(TextHAlignment h);
    void setTextVerticalAlignment(TextVAlignment v);
    TextHAlignment getTextHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getTextVerticalAlignment() const { return vAlign_; }
    Label* getVirtualRenderer() const { return label_; }
    std::string getShownText() const override { return text_; }

    Size getVirtualRendererSize() const override;
    std::string describe() const override { return "Text"; }

protected:
    void onSizeChanged() override;

protected:
    void rebuild();
    Label* label_ = nullptr;
    Size area_;  // the box asked for (a zero side follows the text)
    std::string text_;
    std::string fontName_ = "Arial";
    float fontSize_ = 12;
    Color4B textColor_ = Color4B::WHITE;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
};

// Text in a bitmap font (".fnt").
class TextBMFont : public Text {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    void setFntFile(const std::string& fntFile) { setFontName(fntFile); }
    std::string describe() const override { return "TextBMFont"; }
};

}  // namespace engine::ui
