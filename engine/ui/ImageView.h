// A picture as a widget: as large as its image unless given a size (then stretched, or in nine
// slices when scale-9 is on). Takes no touches unless switched on.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

class Scale9Image;

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& imageFile);
    bool init() override;
    bool init(const std::string& imageFile);

    void loadTexture(const std::string& file);
    const std::string& getTextureFile() const;
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const;
    void setCapInsets(const Rect& insets);
    Scale9Image* getImageRenderer() const { return image_; }

    Size getVirtualRendererSize() const override;
    std::string describe() const override { return "ImageView"; }

protected:
    void onSizeChanged() override;

private:
    Scale9Image* image_ = nullptr;
};

}  // namespace engine::ui
