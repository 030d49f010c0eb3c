// Filling a seat panel from its seat record: name, picture (a downloaded one for social
// accounts), chips, and the "YOU" label under the local player's own panel.
#include "kit/RemoteSprite.h"
#include "engine/Label.h"
#include "engine/ui/Layout.h"
#include "match/gameScene.h"

using engine::ui::Layout;
using gridlark::match::SeatPanel;

void gameScene::showYouLabel(int seat) {
    Layout* panel = seatPanel(seat);
    if (!panel) return;
    removeChildByTag(kTagYouLabel);  // one label at most, however often the match restarts
    // The label is a child of the scene, not of the panel, so the panel's corner goes through
    // world space and back into the scene's own space.
    const engine::Vec2 corner = panel->convertToWorldSpace(engine::Vec2::ZERO);
    engine::Label* you = engine::Label::createWithTTF("YOU", "fonts/Arial Bold.ttf", 12);
    you->setPosition(convertToNodeSpace(corner + visibleOrigin + engine::Vec2(panel->getContentSize().width / 2, -15)));
    you->setTag(kTagYouLabel);
    addChild(you, 3);
}

// Reads computerLevel, so readTableChoice has to come first; initRowCols keeps that order.
void gameScene::showComputerLevel() {
    Layout* panel = seatPanel(computerSide);
    if (!panel || !hasVirtualPlayer) return;
    removeChildByTag(kTagComputerLevel);
    // Under the computer's panel, as "YOU" is under the player's.
    const engine::Vec2 corner = panel->convertToWorldSpace(engine::Vec2::ZERO);
    engine::Label* level = engine::Label::createWithTTF(computerLevelTitle(computerLevel), "fonts/Arial Bold.ttf", 12);
    level->setPosition(convertToNodeSpace(corner + visibleOrigin + engine::Vec2(panel->getContentSize().width / 2, -15)));
    level->setTag(kTagComputerLevel);
    addChild(level, 3);
}

void gameScene::addNewSubscribedPlayerOnBoard(int index) {
    SeatPanel* panel = seatPanel(index);
    if (!panel || !isSeat(index)) return;
    if (isAlertShowing()) removeChildByTag(kTagAlert);
    Player_C& seat = players[static_cast<size_t>(index)];
    if (seat.isVirtual == 1 && systemPlayerAdded) recordHostedSystemPlayer(index);
    const bool own = isLocalSeat(index);
    panel->showPlayer(seat.name, own);
    if (own) {
        showYouLabel(index);
    } else if (isSearchScreenUp() && index < storage.get(SettingsKeys::maximamPlayer)) {
        setSearchPlayerImage(index);
    }

    seat.image = defaultPictureForSeat(seat.image, seat.facebookId, index);
    std::string picture = seat.image;
    if (picture.empty()) {
        picture = SeatPanel::kBlankPicture;
        hideToast();
    }
    if (panel->picture()) {
        seat.avatarSprite = nullptr;  // it goes with the remote picture
        const bool social = !seat.facebookId.empty() && seat.facebookId != "0";
        panel->showPicture(social ? "avtar.png" : picture);
        if (picture.find("https://") != std::string::npos && remotePicturesOnBoxes) {
            if (RemoteSprite* remote = RemoteSprite::createWithURL(picture, "avtar.png")) {
                seat.avatarSprite = remote;
                panel->showRemotePicture(remote);
            }
        }
    }
    panel->showChips(seat.chips == -1 ? 0 : seat.chips);
}
