// The player search while a room fills: a found player takes the next opponent slot of the
// search screen; nobody at all in 45 s shows "No Player Found" and signs out.
#include "kit/RemoteSprite.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Layout.h"
#include "match/PlayerSearchParts.h"
#include "match/gameScene.h"

using namespace playersearch;

namespace {

constexpr float kSignOutDelay = 1.0f;  // the notice shows for a second before leaving
const engine::Vec2 kFirstSlotRemoteScale(1.45f, 1.75f);  // the two-seat screen's one slot
const engine::Vec2 kSlotRemoteScale(1.01f, 1.21f);

float shownWidth(const engine::Node* node) { return node->getContentSize().width * node->getScaleX(); }

void showSlot(const gameScene::SearchSlot& slot) {
    slot.frame->setVisible(true);
    slot.picture->setVisible(true);
    slot.name->setVisible(true);
}

}  // namespace

bool gameScene::isSearchScreenUp() const {
    return searchScreen != nullptr && getChildByTag(kTagSearchScreen) == searchScreen;
}

void gameScene::setSearchPlayerImage(int seatIndex) {
    // Seat indices come with the server's seat lists, and the slots are few: check both.
    if (!isSeat(seatIndex) || !isSearchScreenUp()) return;
    if (searchPictureIndex < 0 || static_cast<size_t>(searchPictureIndex) >= searchSlots.size()) return;
    const Player_C& seat = players[static_cast<size_t>(seatIndex)];
    // Every rebuild of the seat list fills all seats again: a player already shown keeps its slot.
    for (const SearchSlot& shown : searchSlots)
        if (!shown.playerId.empty() && shown.playerId == seat.accountId) return;
    SearchSlot& slot = searchSlots[static_cast<size_t>(searchPictureIndex)];
    slot.playerId = seat.accountId;
    if (isPictureAddress(seat.image)) {
        if (RemoteSprite* remote = RemoteSprite::createWithURL(seat.image, kDefaultPicture)) {
            const engine::Vec2 scale = searchTwoSeats && searchPictureIndex == 0 ? kFirstSlotRemoteScale : kSlotRemoteScale;
            remote->setPosition(slot.picture->getPosition());
            remote->setScale(scale.x, scale.y);
            searchScreen->addChild(remote, 2);
        }
    }
    slot.picture->stopActionByTag(kTagSearchAnimation);
    static_cast<engine::Sprite*>(slot.picture)->setTexture(assetPicture(seat.image, kDefaultPicture));
    setFittedText(slot.name, seat.name, shownWidth(slot.frame));
    ++searchPictureIndex;
    if (!searchTwoSeats && static_cast<size_t>(searchPictureIndex) < searchSlots.size())
        showSlot(searchSlots[static_cast<size_t>(searchPictureIndex)]);
}

void gameScene::checkPlayerFound() {
    if (getChildByTag(kTagSearchScreen)) putToastNoPlayerFound();
}

void gameScene::putToastNoPlayerFound() {
    if (friendTable != FriendTable::None) return;  // the friend is coming: the wait does not run out
    if (isSearchScreenUp() && noPlayerPanel) noPlayerPanel->setVisible(true);
    if (getActionByTag(kTagNoPlayerSignOut)) return;  // one sign-out, however often it is asked for
    engine::Action* leave = engine::Sequence::create(
        {engine::DelayTime::create(kSignOutDelay), engine::CallFunc::create([this] { signOutCurrentPlayer(); })});
    leave->setTag(kTagNoPlayerSignOut);
    runAction(leave);
}
