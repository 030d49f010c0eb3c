// A seat panel's parts and what they show.
#include "match/SeatPanel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutParameter.h"
#include "kit/Utilities.h"
#include "match/PlayerSearchParts.h"

namespace gridlark::match {

namespace {

using engine::ui::Button;
using engine::ui::RelativeLayoutParameter;
using Align = RelativeLayoutParameter::RelativeAlign;

// Gaps to the screen edge: the turn timer ring is 8 wider than a panel on each side, and keeps
// 4 clear of the edge. The board's area begins beyond the column, so it never meets a ring.
constexpr float kEdgeMargin = 12;
constexpr float kPictureHeight = 0.68f;  // of the panel, between the two plates
constexpr float kNamePlateHeight = 0.16f;

const engine::Color3B kSeatTitleColour(106, 57, 9);
const engine::Color3B kOwnNameColour(255, 53, 0);

constexpr float kBadgeWidth = 18;
constexpr float kBadgeHeight = 12;
constexpr float kBadgeFontSize = 9;
constexpr const char* kBadgeTextName = "boxCountText";

void scaleTo(engine::Node* node, const engine::Size& size) {
    const engine::Size own = node->getContentSize();
    if (own.width > 0 && own.height > 0) node->setScale(size.width / own.width, size.height / own.height);
}

// The name on one line of the plate: a long one first takes a smaller font, down to the smallest
// that still reads, and only then is cut between whole characters and marked with "..", so a
// guest keeps the number that tells guests apart.
void fitPlateName(Button* plate, const std::string& name) {
    constexpr float kPlatePadding = 4;
    constexpr float kPlateFontSize = 9;
    constexpr float kSmallestPlateFontSize = 6;
    const float room = plate->getContentSize().width - 2 * kPlatePadding;
    float fontSize = kPlateFontSize;
    engine::Label* probe = engine::Label::createWithTTF(name, plate->getTitleFontName(), kPlateFontSize);
    if (probe && probe->getContentSize().width > room)
        fontSize = std::max(kSmallestPlateFontSize, std::floor(kPlateFontSize * room / probe->getContentSize().width * 4) / 4);
    plate->setTitleFontSize(fontSize);
    probe = engine::Label::createWithTTF("", plate->getTitleFontName(), fontSize);
    if (!probe) {
        plate->setTitleText(name);
        return;
    }
    playersearch::setFittedText(probe, name, room);
    plate->setTitleText(probe->getString());
}

}  // namespace

SeatPanel* SeatPanel::create(const engine::Size& size, bool top, bool leftColumn, const std::string& picture,
                             TouchHook onTouch) {
    return engine::createWithInit<SeatPanel>(size, top, leftColumn, picture, std::move(onTouch));
}

bool SeatPanel::init(const engine::Size& size, bool top, bool leftColumn, const std::string& picture,
                     TouchHook onTouch) {
    if (!Layout::init()) return false;
    onTouch_ = std::move(onTouch);
    setLayoutType(Type::RELATIVE);
    setContentSize(size);
    setCascadeOpacityEnabled(true);
    auto* parameter = RelativeLayoutParameter::create();
    if (leftColumn) {
        parameter->setAlign(top ? Align::PARENT_TOP_LEFT : Align::PARENT_LEFT_BOTTOM);
        parameter->setMargin(engine::ui::Margin(kEdgeMargin, 0, 0, 0));
    } else {
        parameter->setAlign(top ? Align::PARENT_TOP_RIGHT : Align::PARENT_RIGHT_BOTTOM);
        parameter->setMargin(engine::ui::Margin(0, 0, kEdgeMargin, 0));
    }
    setLayoutParameter(parameter);

    addBarButton("btn-player-top1.png", kTagName, static_cast<int>(Align::PARENT_TOP_CENTER_HORIZONTAL), size.width,
                 kNamePlateHeight * size.height);
    Button* face = addBarButton(picture, kTagPicture, static_cast<int>(Align::CENTER_IN_PARENT), 0, 0);
    scaleTo(face, pictureSize());
    face->setLocalZOrder(1);
    addBarButton("btn-player-bottom1.png", kTagChips, static_cast<int>(Align::PARENT_BOTTOM_CENTER_HORIZONTAL), 0, 0);
    return true;
}

Button* SeatPanel::addBarButton(const std::string& image, int tag, int align, float width, float height) {
    auto* button = Button::create(image);
    button->setTag(tag);
    button->setTouchEnabled(false);
    button->setTitleFontName("fonts/Arial Bold.ttf");
    button->setTitleFontSize(9);
    if (width > 0 && height > 0) {
        button->setScale9Enabled(true);
        button->setContentSize(engine::Size(width, height));
    }
    auto* parameter = RelativeLayoutParameter::create();
    parameter->setAlign(static_cast<Align>(align));
    button->setLayoutParameter(parameter);
    button->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) {
        if (onTouch_) onTouch_(sender, type);
    });
    addChild(button, 2);
    return button;
}

engine::Size SeatPanel::pictureSize() const {
    const engine::Size size = getContentSize();
    return {size.width, kPictureHeight * size.height};
}

Button* SeatPanel::namePlate() const { return dynamic_cast<Button*>(getChildByTag(kTagName)); }
Button* SeatPanel::picture() const { return dynamic_cast<Button*>(getChildByTag(kTagPicture)); }
Button* SeatPanel::chipsPlate() const { return dynamic_cast<Button*>(getChildByTag(kTagChips)); }
engine::Node* SeatPanel::timerFrame() const { return getChildByTag(kTagTimerFrame); }

engine::ProgressTimer* SeatPanel::turnTimer() const {
    engine::Node* frame = timerFrame();
    return frame ? dynamic_cast<engine::ProgressTimer*>(frame->getChildByTag(kTagTurnTimer)) : nullptr;
}

void SeatPanel::showPlayer(const std::string& name, bool own) {
    setOpacity(255);
    if (Button* chips = chipsPlate()) chips->setTitleColor(kSeatTitleColour);
    if (Button* plate = namePlate()) {
        plate->setTitleColor(own ? kOwnNameColour : kSeatTitleColour);
        fitPlateName(plate, name);
    }
}

void SeatPanel::showChips(int chips) {
    if (Button* plate = chipsPlate()) plate->setTitleText(Utilities::suffixNumber(chips));
}

void SeatPanel::showPicture(const std::string& image) {
    removeChildByTag(kTagRemotePicture);
    removeChildByTag(kTagPicture);
    auto* face = Button::create(image);
    face->setTitleAlignment(engine::TextHAlignment::RIGHT);
    face->setTitleFontSize(0);
    face->setTitleFontName("fonts/Marker Felt.ttf");
    face->setPressedActionEnabled(true);
    face->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) {
        if (onTouch_) onTouch_(sender, type);
    });
    auto* parameter = RelativeLayoutParameter::create();
    parameter->setAlign(Align::CENTER_IN_PARENT);
    face->setLayoutParameter(parameter);
    face->setTag(kTagPicture);
    scaleTo(face, pictureSize());
    addChild(face, 1);
}

void SeatPanel::showRemotePicture(engine::Node* remote) {
    const engine::Size size = getContentSize();
    remote->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    scaleTo(remote, pictureSize());
    remote->setTag(kTagRemotePicture);
    addChild(remote, 1);
}

void SeatPanel::showEmpty() {
    setOpacity(100);
    if (Button* plate = namePlate()) plate->setTitleText("");
    if (Button* chips = chipsPlate()) chips->setTitleText("");
    if (picture()) showPicture(kBlankPicture);
}

void SeatPanel::showBoxCount(int boxes, bool seated, const engine::Color3B& colour) {
    auto* badge = dynamic_cast<engine::ui::Layout*>(getChildByName(kBadgeName));
    if (!badge) {
        badge = engine::ui::Layout::create();
        badge->setName(kBadgeName);
        badge->setContentSize(engine::Size(kBadgeWidth, kBadgeHeight));
        badge->setBackGroundColorType(BackGroundColorType::SOLID);
        badge->setBackGroundColor(colour);
        // Inside the panel's top right corner, just under the name plate.
        const engine::Size size = getContentSize();
        badge->setPosition(engine::Vec2(size.width - kBadgeWidth, 0.84f * size.height - kBadgeHeight - 1));
        engine::Label* count = engine::Label::createWithTTF("0", "fonts/Arial Bold.ttf", kBadgeFontSize);
        count->setTextColor(engine::Color4B(20, 20, 40, 255));
        count->setPosition(engine::Vec2(kBadgeWidth / 2, kBadgeHeight / 2));
        count->setName(kBadgeTextName);
        badge->addChild(count);
        addChild(badge, 4);
    }
    badge->setVisible(seated);
    if (auto* count = dynamic_cast<engine::Label*>(badge->getChildByName(kBadgeTextName)))
        count->setString(std::to_string(boxes));
}

void SeatPanel::removeTimerFrame() {
    if (engine::Node* frame = timerFrame()) frame->removeFromParent();
}

}  // namespace gridlark::match
