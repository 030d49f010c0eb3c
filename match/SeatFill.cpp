// Filling a seat panel from its seat record: name, picture (a downloaded one for social
// accounts), chips, and the "YOU" label under the local player's own panel.
#include <algorithm>
#include <cmath>

#include "kit/RemoteSprite.h"
#include "kit/Utilities.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "match/PlayerSearchParts.h"
#include "match/gameScene.h"

using engine::ui::Button;
using engine::ui::Layout;

namespace {

const engine::Color3B kSeatTitleColour(106, 57, 9);
const engine::Color3B kOwnNameColour(255, 53, 0);

void scaleTo(engine::Node* node, float width, float height) {
    const engine::Size own = node->getContentSize();
    if (own.width > 0 && own.height > 0) node->setScale(width / own.width, height / own.height);
}

}  // namespace

void gameScene::showYouLabel(int seat) {
    Layout* panel = seatPanel(seat);
    if (!panel) return;
    removeChildByTag(kTagYouLabel);  // one label at most, however often the match restarts
    const engine::Vec2 corner = panel->convertToWorldSpace(engine::Vec2::ZERO);
    engine::Label* you = engine::Label::createWithTTF("YOU", "fonts/Arial Bold.ttf", 12);
    you->setPosition(convertToNodeSpace(corner + visibleOrigin + engine::Vec2(panel->getContentSize().width / 2, -15)));
    you->setTag(kTagYouLabel);
    addChild(you, 3);
}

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

void gameScene::replaceSeatPicture(Layout* panel, const std::string& image) {
    panel->removeChildByTag(kTagSeatPicture);
    auto* face = Button::create(image);
    face->setTitleAlignment(engine::TextHAlignment::RIGHT);
    face->setTitleFontSize(0);
    face->setTitleFontName("fonts/Marker Felt.ttf");
    face->setPressedActionEnabled(true);
    face->addTouchEventListener(this, &gameScene::gridButtonsclicked);
    auto* parameter = engine::ui::RelativeLayoutParameter::create();
    parameter->setAlign(engine::ui::RelativeLayoutParameter::RelativeAlign::CENTER_IN_PARENT);
    face->setLayoutParameter(parameter);
    face->setTag(kTagSeatPicture);
    scaleTo(face, visibleOrigin.x + 0.1f * visibleSize.width, (visibleOrigin.y + 75) * 0.68f);
    panel->addChild(face, 1);
}

namespace {

// The name on one line of the seat's name plate: a long one first takes a smaller font, down to
// the smallest that still reads, and only then is cut between whole characters and marked with
// "..", so a guest keeps the number that tells guests apart.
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

void gameScene::addNewSubscribedPlayerOnBoard(int index) {
    Layout* panel = seatPanel(index);
    if (!panel || !isSeat(index)) return;
    if (isAlertShowing()) removeChildByTag(kTagAlert);
    panel->setOpacity(255);
    auto* chips = dynamic_cast<Button*>(panel->getChildByTag(kTagSeatChips));
    auto* name = dynamic_cast<Button*>(panel->getChildByTag(kTagSeatName));
    if (chips) chips->setTitleColor(kSeatTitleColour);

    Player_C& seat = players[static_cast<size_t>(index)];
    if (seat.isVirtual == 1 && systemPlayerAdded) recordHostedSystemPlayer(index);
    const int shownChips = seat.chips == -1 ? 0 : seat.chips;
    if (isLocalSeat(index)) {
        if (name) name->setTitleColor(kOwnNameColour);
        showYouLabel(index);
    } else if (name) {
        name->setTitleColor(kSeatTitleColour);
        if (isSearchScreenUp() && index < storage.get(SettingsKeys::maximamPlayer)) setSearchPlayerImage(index);
    }
    if (name) fitPlateName(name, seat.name);

    seat.image = defaultPictureForSeat(seat.image, seat.facebookId, index);
    std::string picture = seat.image;
    if (picture.empty()) {
        picture = "blank_player_img.png";
        hideToast();
    }
    const float w = visibleOrigin.x + 0.1f * visibleSize.width;
    const float h = (visibleOrigin.y + 75) * 0.68f;
    if (panel->getChildByTag(kTagSeatPicture)) {
        panel->removeChildByTag(kTagSeatPicture);
        panel->removeChildByTag(kTagSeatRemotePicture);
        seat.avatarSprite = nullptr;  // it went with the remote picture
        const bool social = !seat.facebookId.empty() && seat.facebookId != "0";
        replaceSeatPicture(panel, social ? "avtar.png" : picture);
        if (picture.find("https://") != std::string::npos && remotePicturesOnBoxes) {
            if (RemoteSprite* remote = RemoteSprite::createWithURL(picture, "avtar.png")) {
                seat.avatarSprite = remote;
                const engine::Size size = panel->getContentSize();
                remote->setPosition(engine::Vec2(size.width / 2, size.height / 2));
                scaleTo(remote, w, h);
                remote->setTag(kTagSeatRemotePicture);
                panel->addChild(remote, 1);
            }
        }
    }
    if (chips) chips->setTitleText(Utilities::suffixNumber(shownChips));
}
