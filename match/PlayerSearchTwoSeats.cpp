// The search screen of a two-seat room: the local player and one cycling opponent slot slide in
// from the sides towards the versus badge.
#include "kit/RemoteSprite.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "match/PlayerSearchParts.h"
#include "match/SearchScreen.h"

using namespace playersearch;
using engine::Vec2;

namespace gridlark::match {

namespace {

const Vec2 kFrameScale(1.75f, 2.0f);
const Vec2 kPictureScale(1.45f, 1.75f);
constexpr float kGap = 50;         // between the versus badge and a slid-in frame

void slideTo(const SearchScreen::Slot& place, float x) {
    place.frame->runAction(engine::MoveTo::create(kSlideSeconds, Vec2(x, place.frame->getPositionY())));
    place.name->runAction(engine::MoveTo::create(kSlideSeconds, Vec2(x, place.name->getPositionY())));
}

}  // namespace

void SearchScreen::buildTwoSeats(float w, float h, const LocalPlayer& me) {
    addTitleBoard(this, "Gridlark", Vec2(0.5f * w, 0.9f * h));
    addSeatsNote(this, Vec2(0.5f * w, 0.9f * h - 30));
    engine::Sprite* versus = addVersus(this, Vec2(0.5f * w, 0.55f * h));

    const std::string image = me.image;
    const Slot local = addPlace(this, assetPicture(isPictureAddress(image) ? "" : image, kDefaultPicture),
                                Vec2(0, 0.55f * h), kFrameScale, kPictureScale);
    const float frameWidth = local.frame->getContentSize().width * kFrameScale.x;
    setFittedText(local.name, me.name, frameWidth);
    const Slot opponent = addPlace(this, "1.png", Vec2(w, 0.55f * h), kFrameScale, kPictureScale);
    startPictureCycle(opponent.picture);
    slots_.push_back(opponent);

    const float localX = versus->getPositionX() - frameWidth - kGap;
    const float opponentX = versus->getPositionX() + kGap + frameWidth;
    slideTo(local, localX);
    slideTo(opponent, opponentX);
    opponent.picture->runAction(engine::MoveTo::create(kSlideSeconds, Vec2(opponentX, 0.55f * h)));
    engine::Node* localPicture = local.picture;
    local.picture->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kSlideSeconds, Vec2(localX, 0.55f * h)),
         engine::CallFunc::create([this, localPicture, image] {
             if (!isPictureAddress(image)) return;
             if (RemoteSprite* remote = RemoteSprite::createWithURL(image, "avtar.png")) {
                 remote->setPosition(localPicture->getPosition());
                 remote->setScale(kPictureScale.x, kPictureScale.y);
                 addChild(remote, 2);
             }
         })}));

    addTitleBoard(this, "Searching Player...", Vec2(0.5f * w, 0.2f * h));
    noPlayerPanel_ = addNoPlayerPanel(this, Vec2(0.5f * w, 0.3f * h));

    auto* cancel = engine::ui::Button::create("btn_bg_img.png");
    cancel->setTitleFontName(kFont);
    cancel->setTitleFontSize(20);
    cancel->setTitleColor(engine::Color3B::WHITE);
    cancel->setTitleText("Cancel");
    cancel->setPosition(Vec2(0.5f * w, 20));
    addCancel(cancel);
}

}  // namespace gridlark::match
