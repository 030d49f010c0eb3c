// The search screen's layer and what it shows as players are found.
#include "match/SearchScreen.h"

#include <algorithm>
#include <utility>

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "kit/RemoteSprite.h"
#include "match/PlayerSearchParts.h"

namespace gridlark::match {

using namespace playersearch;

namespace {

const engine::Vec2 kFirstSlotRemoteScale(1.45f, 1.75f);  // the two-seat screen's one slot
const engine::Vec2 kSlotRemoteScale(1.01f, 1.21f);

float shownWidth(const engine::Node* node) { return node->getContentSize().width * node->getScaleX(); }

void showSlot(const SearchScreen::Slot& slot) {
    slot.frame->setVisible(true);
    slot.picture->setVisible(true);
    slot.name->setVisible(true);
}

}  // namespace

SearchScreen* SearchScreen::create(const engine::Size& visible, const engine::Vec2& origin, bool twoSeats,
                                   const LocalPlayer& me, TouchHook onCancel) {
    return engine::createWithInit<SearchScreen>(visible, origin, twoSeats, me, std::move(onCancel));
}

bool SearchScreen::init(const engine::Size& visible, const engine::Vec2& origin, bool twoSeats, const LocalPlayer& me,
                        TouchHook onCancel) {
    if (!Layout::init()) return false;
    onCancel_ = std::move(onCancel);
    twoSeats_ = twoSeats;
    const float w = origin.x + visible.width;
    const float h = origin.y + visible.height;
    setContentSize(engine::Size(w, h));
    setOpacity(255);
    setPosition(engine::Vec2::ZERO);
    setTag(kTag);
    setTouchEnabled(true);  // the board and seats being built underneath take no touches
    engine::Sprite* background = makeSprite("background1.png");
    background->setPosition(origin + engine::Vec2(visible.width / 2, visible.height / 2));
    const engine::Size own = background->getContentSize();
    if (own.width > 0 && own.height > 0)
        background->setScale(std::max(visible.width / own.width, visible.height / own.height));  // keeps its shape
    addChild(background, 0);

    if (twoSeats) {
        buildTwoSeats(w, h, me);
    } else {
        buildFourSeats(w, h, me);
    }
    return true;
}

void SearchScreen::addCancel(engine::Node* control) {
    auto* button = dynamic_cast<engine::ui::Widget*>(control);
    if (button) {
        button->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) {
            if (onCancel_) onCancel_(sender, type);
        });
    }
    control->setName("cancel");
    addChild(control, 3);
}

bool SearchScreen::showFoundPlayer(const std::string& playerId, const std::string& name, const std::string& image) {
    if (found_ < 0 || static_cast<size_t>(found_) >= slots_.size()) return false;
    // Every rebuild of the seat list fills all seats again: a player already shown keeps its slot.
    for (const Slot& shown : slots_)
        if (!shown.playerId.empty() && shown.playerId == playerId) return false;
    Slot& slot = slots_[static_cast<size_t>(found_)];
    slot.playerId = playerId;
    if (isPictureAddress(image)) {
        if (RemoteSprite* remote = RemoteSprite::createWithURL(image, kDefaultPicture)) {
            const engine::Vec2 scale = twoSeats_ && found_ == 0 ? kFirstSlotRemoteScale : kSlotRemoteScale;
            remote->setPosition(slot.picture->getPosition());
            remote->setScale(scale.x, scale.y);
            addChild(remote, 2);
        }
    }
    slot.picture->stopActionByTag(kTagAnimation);
    static_cast<engine::Sprite*>(slot.picture)->setTexture(assetPicture(image, kDefaultPicture));
    setFittedText(slot.name, name, shownWidth(slot.frame));
    ++found_;
    if (!twoSeats_ && static_cast<size_t>(found_) < slots_.size()) showSlot(slots_[static_cast<size_t>(found_)]);
    return true;
}

void SearchScreen::showNoPlayerFound() {
    if (noPlayerPanel_) noPlayerPanel_->setVisible(true);
}

void SearchScreen::showTableCode(const std::string& code) {
    const engine::Size size = getContentSize();
    // Between the two portraits, under the VS and above the searching plate.
    const struct {
        std::string text;
        float size, y;
        const char* name;
    } lines[] = {{"Your table's code", 12, 0.41f, "friendCodeHeading"},
                 {code, 26, 0.345f, kTableCodeName},
                 {"Share it with your friend", 11, 0.28f, "friendCodeNote"}};
    for (const auto& line : lines) {
        removeChildByName(line.name);
        auto* label = engine::Label::createWithTTF(line.text, kFont, line.size);
        label->setTextColor(engine::Color4B(255, 208, 62, 255));
        label->setPosition(engine::Vec2(size.width / 2, size.height * line.y));
        label->setName(line.name);
        addChild(label, 20);
    }
}

}  // namespace gridlark::match
