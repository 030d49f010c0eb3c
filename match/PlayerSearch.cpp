// The player search while a room fills: the search screen (a child view, match/SearchScreen.h)
// is put up at set-up, a found player takes its next opponent slot, and nobody at all in 45 s
// shows "No Player Found" and signs out.
#include "engine/Action.h"
#include "match/SearchScreen.h"
#include "match/gameScene.h"

using gridlark::match::SearchScreen;

namespace {

constexpr float kSignOutDelay = 1.0f;  // the notice shows for a second before leaving
constexpr int kSearchScreenZ = 6;

}  // namespace

void gameScene::renderSearchingtwoPlayer(const engine::Size& visible, const engine::Vec2& origin) {
    showSearchScreen(visible, origin, true);
}

void gameScene::renderSearchForOnlinePalyer(const engine::Size& visible, const engine::Vec2& origin) {
    showSearchScreen(visible, origin, false);
}

void gameScene::showSearchScreen(const engine::Size& visible, const engine::Vec2& origin, bool twoSeats) {
    removeSearchScreen();
    const SearchScreen::LocalPlayer me{storage.get(SettingsKeys::playername), storage.get(SettingsKeys::playerimage)};
    searchScreen = SearchScreen::create(visible, origin, twoSeats, me,
                                        [this](engine::Ref* sender, TouchType type) { backButtonclicked(sender, type); });
    // Held until removeSearchScreen, so the pointer stays good whoever takes the node off.
    searchScreen->retain();
    addChild(searchScreen, kSearchScreenZ);
}

void gameScene::removeSearchScreen() {
    if (!searchScreen) return;
    searchScreen->removeFromParent();
    searchScreen->release();
    searchScreen = nullptr;
}

bool gameScene::isSearchScreenUp() const { return searchScreen != nullptr && searchScreen->getParent() == this; }

void gameScene::setSearchPlayerImage(int seatIndex) {
    // Seat indices come with the server's seat lists: check them.
    if (!isSeat(seatIndex) || !isSearchScreenUp()) return;
    const Player_C& seat = players[static_cast<size_t>(seatIndex)];
    searchScreen->showFoundPlayer(seat.accountId, seat.name, seat.image);
}

void gameScene::checkPlayerFound() {
    if (isSearchScreenUp()) putToastNoPlayerFound();
}

void gameScene::putToastNoPlayerFound() {
    if (friendTable != FriendTable::None) return;  // the friend is coming: the wait does not run out
    if (isSearchScreenUp()) searchScreen->showNoPlayerFound();
    if (getActionByTag(kTagNoPlayerSignOut)) return;  // one sign-out, however often it is asked for
    engine::Action* leave = engine::Sequence::create(
        {engine::DelayTime::create(kSignOutDelay), engine::CallFunc::create([this] { signOutCurrentPlayer(); })});
    leave->setTag(kTagNoPlayerSignOut);
    runAction(leave);
}
