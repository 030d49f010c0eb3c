// A button: normal / pressed / disabled images (each optional; nine-slice on request), a title
// text in any font, and an optional "pressed zoom" that enlarges the image and title while a
// finger holds the button. Without an image the button is as large as its title.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Scale9Image;

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "");
    bool init() override;
    bool init(const std::string& normalImage, const std::string& pressedImage, const std::string& disabledImage);

    // --- images (an empty name clears that state's image) ---
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);
    void setScale9Enabled(bool enabled);  // the images stretch in nine slices to the button's size
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets);  // see Scale9Image::setCapInsets
    Scale9Image* getRendererNormal() const { return normal_; }
    Scale9Image* getRendererClicked() const { return pressed_; }
    Scale9Image* getRendererDisabled() const { return disabled_; }

    // --- pressed zoom ---
    void setPressedActionEnabled(bool enabled) { pressedAction_ = enabled; }
    bool isPressedActionEnabled() const { return pressedAction_; }
    void setZoomScale(float scale) { zoomScale_ = scale; }  // extra scale while pressed, default 0.1
    float getZoomScale() const { return zoomScale_; }

    // --- title ---
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const { return titleColor_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleFontName(const std::string& name);  // a .ttf file, a .fnt bitmap font or a family
    const std::string& getTitleFontName() const { return titleFontName_; }
    void setTitleAlignment(TextHAlignment h);
    void setTitleAlignment(TextHAlignment h, TextVAlignment v);
    Label* getTitleRenderer() const { return title_; }  // null until a title is set
    Label* getTitleLabel() const { return title_; }
    std::string getShownText() const override { return titleText_; }

    Size getVirtualRendererSize() const override;
    std::string describe() const override { return "Button"; }

protected:
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;

private:
    void loadInto(Scale9Image* image, const std::string& file);
    void rebuildTitle();
    void layoutTitle();
    void showOnly(Scale9Image* shown);
    void setZoom(float scale);

    Scale9Image* normal_ = nullptr;
    Scale9Image* pressed_ = nullptr;
    Scale9Image* disabled_ = nullptr;
    Label* title_ = nullptr;  // one of the renderers once made
    bool scale9_ = false;
    bool pressedAction_ = false;
    float zoomScale_ = 0.1f;
    std::string titleText_;
    std::string titleFontName_ = "Arial";
    float titleFontSize_ = 14;
    Color3B titleColor_ = Color3B::WHITE;
    TextHAlignment titleH_ = TextHAlignment::CENTER;
    TextVAlignment titleV_ = TextVAlignment::CENTER;
};

}  // namespace engine::ui
