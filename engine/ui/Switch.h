// An on/off switch drawn from four pictures: a mask (the switch's outline, which clips the
// rest), the "on" and "off" backgrounds that slide with the thumb, and the thumb. A tap flips
// it; a drag moves the thumb and the switch lands on the side the thumb was let go on. Every
// change of state made by the user reports VALUE_CHANGED; setOn() does not.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

class Scale9Image;

class Switch : public Widget {
public:
    enum class EventType { VALUE_CHANGED };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static Switch* create(const std::string& maskImage, const std::string& onImage, const std::string& offImage,
                          const std::string& thumbImage);
    bool init() override;
    bool init(const std::string& maskImage, const std::string& onImage, const std::string& offImage,
              const std::string& thumbImage);

    void setOn(bool on);
    bool isOn() const { return on_; }
    void addEventListener(const Callback& callback) { callback_ = callback; }
    template <typename T>
    void addEventListener(T* target, void (T::*handler)(Ref*, EventType)) {
        callback_ = [target, handler](Ref* s, EventType e) { (target->*handler)(s, e); };
    }

    float getThumbPositionX() const { return thumbX_; }  // the thumb's centre, in the switch
    Scale9Image* getMaskRenderer() const { return mask_; }
    Scale9Image* getOnRenderer() const { return onImage_; }
    Scale9Image* getOffRenderer() const { return offImage_; }
    Scale9Image* getThumbRenderer() const { return thumb_; }

    Size getVirtualRendererSize() const override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    std::string describe() const override { return "Switch"; }

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onSizeChanged() override;

private:
    float thumbMin() const;
    float thumbMax() const;
    void placeThumb(float x);
    void changeByUser(bool on);

    Scale9Image* mask_ = nullptr;
    Scale9Image* onImage_ = nullptr;
    Scale9Image* offImage_ = nullptr;
    Scale9Image* thumb_ = nullptr;
    bool on_ = false;
    bool dragged_ = false;
    float thumbX_ = 0;
    Callback callback_;
};

}  // namespace engine::ui
