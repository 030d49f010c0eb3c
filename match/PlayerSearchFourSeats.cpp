// The search screen of a four-seat room: the local player left of the versus badge and three
// opponent slots right of it, each shown once the slot before it has found a player.
#include "kit/RemoteSprite.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "match/PlayerSearchParts.h"
#include "match/SearchScreen.h"

using namespace playersearch;
using engine::Vec2;

namespace gridlark::match {

namespace {

const Vec2 kLocalFrameScale(1.35f, 1.55f);
const Vec2 kLocalPictureScale(1.12f, 1.35f);
const Vec2 kSlotFrameScale(1.05f, 1.25f);
const Vec2 kSlotPictureScale(1.01f, 1.21f);
constexpr float kLocalX = 0.25f;                          // of the layer's width
// Fractions of the layer's width too: at a width of 1000 the slots stand at 640, 785 and 930.
constexpr float kSlotX[] = {0.64f, 0.785f, 0.93f};
constexpr float kCancelY = 25;

void hideSlot(const SearchScreen::Slot& slot) {
    slot.frame->setVisible(false);
    slot.picture->setVisible(false);
    slot.name->setVisible(false);
}

}  // namespace

void SearchScreen::buildFourSeats(float w, float h, const LocalPlayer& me) {
    addTitleBoard(this, "Searching Player..", Vec2(0.5f * w, 0.93f * h));
    addSeatsNote(this, Vec2(0.5f * w, 0.93f * h - 30));
    addVersus(this, Vec2(0.5f * w, 0.55f * h));

    const std::string& image = me.image;
    const Slot local = addPlace(this, assetPicture(isPictureAddress(image) ? "" : image, kDefaultPicture),
                                Vec2(kLocalX * w, 0.55f * h), kLocalFrameScale, kLocalPictureScale);
    setFittedText(local.name, me.name, local.frame->getContentSize().width * kLocalFrameScale.x);
    if (isPictureAddress(image)) {
        if (RemoteSprite* remote = RemoteSprite::createWithURL(image, "avtar.png")) {
            remote->setPosition(local.picture->getPosition());
            remote->setScale(kLocalPictureScale.x, kLocalPictureScale.y);
            addChild(remote, 2);
        }
    }
    for (float x : kSlotX) {
        const Slot slot = addPlace(this, "1.png", Vec2(x * w, 0.55f * h), kSlotFrameScale, kSlotPictureScale);
        startPictureCycle(slot.picture);
        if (!slots_.empty()) hideSlot(slot);
        slots_.push_back(slot);
    }

    noPlayerPanel_ = addNoPlayerPanel(this, Vec2(0.5f * w, 0.3f * h));

    auto* cancel = engine::ui::Button::create("red_btn_bg.png");
    cancel->setPosition(Vec2(0.5f * w, kCancelY));
    engine::Sprite* cross = makeSprite("cancel.png");
    const engine::Size body = cancel->getContentSize();
    cross->setPosition(Vec2(body.width / 2, body.height / 2));
    cancel->addChild(cross, 1);
    addCancel(cancel);
}

}  // namespace gridlark::match
