/*
 * Shows one picture by keeping a Scale9Image renderer fitted to the widget's rectangle. Loading a
 * file first lets the widget adapt its size to the picture, then onSizeChanged stretches and
 * centres the picture in whatever size results.
 */
#include "engine/ui/ImageView.h"

#include "engine/ui/Scale9Image.h"

namespace engine::ui {

ImageView* ImageView::create() { return createWithInit<ImageView>(); }
ImageView* ImageView::create(const std::string& file) { return createWithInit<ImageView>(file); }

bool ImageView::init() {
    if (!Widget::init()) return false;
    image_ = Scale9Image::create();
    addRenderer(image_);
    return true;
}

bool ImageView::init(const std::string& file) {
    if (!init()) return false;
    loadTexture(file);
    return true;
}

void ImageView::loadTexture(const std::string& file) {
    image_->loadTexture(file);
    adaptSizeToRenderer();
    // Called directly so that the new picture is fitted even if the line above leaves the size as
    // it was.
    onSizeChanged();
}

const std::string& ImageView::getTextureFile() const { return image_->getFile(); }

void ImageView::setScale9Enabled(bool enabled) { image_->setScale9Enabled(enabled); }
bool ImageView::isScale9Enabled() const { return image_->isScale9Enabled(); }
void ImageView::setCapInsets(const Rect& insets) { image_->setCapInsets(insets); }

Size ImageView::getVirtualRendererSize() const { return image_ ? image_->getOriginalSize() : Size::ZERO; }

void ImageView::onSizeChanged() {
    // image_ is null until Widget::init has returned, so a size change during it must be ignored.
    if (!image_) return;
    image_->setContentSize(size_);
    image_->setPosition(Vec2(size_.width / 2, size_.height / 2));
}

}  // namespace engine::ui
