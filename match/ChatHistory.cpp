// The chat history and the bubble: every message sent or received becomes one line of the
// history and is shown for about five seconds in a bubble above the local player's seat panel.
// Texts from the server are cut to what the widgets show before they are trusted to fit.
#include <algorithm>
#include <exception>
#include <string>

#include "kit/Utilities.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scale9Image.h"
#include "match/ChatPanel.h"
#include "match/ChatText.h"
#include "match/gameScene.h"

namespace {

constexpr float kBubbleTicks = 100;        // 101 ticks of kBubbleTickSeconds, about 5 s
constexpr float kBubbleTickSeconds = 0.05f;
constexpr float kBubbleFontSize = 10;
constexpr float kBubbleSidePadding = 6;
constexpr float kBubbleTopPadding = 4;
constexpr size_t kMaxReceivedNameCharacters = 16;  // as much of a name as a seat panel shows
// Chat-icon.png in points: 45 x 30, caps left 40, right 16, top 16 and bottom 30 pixels.
const engine::Rect kBubbleCentre(18.75f, 7.5f, 18.75f, 8.44f);
const engine::Size kBubbleSmallest(18.75f + 7.5f, 7.5f + 14.06f);

// The bubble stays inside the visible area, whichever seat it points at.
engine::Vec2 keepOnScreen(engine::Vec2 centre, const engine::Size& bubble, const engine::Size& visible,
                          const engine::Vec2& origin) {
    const float halfW = bubble.width / 2, halfH = bubble.height / 2;
    centre.x = std::clamp(centre.x, origin.x + halfW, std::max(origin.x + halfW, origin.x + visible.width - halfW));
    centre.y = std::clamp(centre.y, origin.y + halfH, std::max(origin.y + halfH, origin.y + visible.height - halfH));
    return centre;
}

}  // namespace

void gameScene::onChatReceived(GridlarkGame::chat_struct chat) {
    if (chat.sender == currentPlayer.accountId) return;  // our own message, already in the history
    try {
        appendChat(engine::ui::utf8Prefix(chat.chat, kChatMaxCharacters),
                   engine::ui::utf8Prefix(chatSenderName(chat.sender, chat.senderName),
                                          static_cast<int>(kMaxReceivedNameCharacters)),
                   chat.sender);
    } catch (const std::exception& e) {
        engine::log("onChatReceived: %s", e.what());
    }
}

std::string gameScene::chatSenderName(const std::string& accountId, const std::string& sentName) const {
    // The seat's name as its panel shows it; a sender with no seat here by the name it sent.
    for (int seat = 0; seat < static_cast<int>(players.size()); ++seat)
        if (!accountId.empty() && players[static_cast<size_t>(seat)].accountId == accountId) return seatDisplayName(seat);
    return guestDisplayName(sentName, accountId);
}

void gameScene::onPrivateChatReceived(std::string /*sender*/, std::string /*message*/) {}

int gameScene::seatOfSender(const std::string& accountId) const {
    if (accountId.empty()) return -1;
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i].accountId == accountId) return static_cast<int>(i);
    return -1;
}

void gameScene::appendChat(const std::string& message, const std::string& name, const std::string& senderId) {
    renewUtilities();
    if (!utilities || !chatLayer) return;
    const std::string line = chatLayer->addHistoryLine(name + ": " + message, utilities);
    // A message speaks from its sender's seat; one from someone not seated here, from ours.
    const int seat = seatOfSender(senderId);
    renderChatBubbleAtSeat(seat >= 0 ? seat : mySeatIndex, line);
}

void gameScene::renderchatBubbleAtCurrentPlayer(const std::string& text) { renderChatBubbleAtSeat(mySeatIndex, text); }

void gameScene::renderChatBubbleAtSeat(int seatIndex, const std::string& text) {
    unschedule(&gameScene::runRemoveChat);
    removeChildByTag(kTagChatBubble);
    engine::ui::Layout* panel = seatPanel(seatIndex);
    if (!panel || !panel->getParent()) {
        engine::log("chat bubble: no seat panel %d", seatIndex);
        return;
    }
    const engine::Vec2 at = panel->getParent()->convertToWorldSpace(panel->getPosition());
    const engine::Size seat = panel->getContentSize();

    auto* bubble = engine::ui::Layout::create();
    bubble->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    bubble->setTag(kTagChatBubble);
    auto* background = engine::ui::Scale9Image::create();
    background->loadTexture("Chat-icon.png");
    background->setScale9Enabled(true);
    background->setCapInsets(kBubbleCentre);
    background->setAnchorPoint(engine::Vec2::ZERO);
    bubble->addChild(background, 0);

    engine::Label* label = engine::Label::createWithSystemFont(text, "fonts/Arial Bold.ttf", kBubbleFontSize);
    label->setTextColor(engine::Color4B::BLACK);
    label->setTag(kTagChatBubble);
    label->setAnchorPoint(engine::Vec2::ZERO);
    label->setPosition(engine::Vec2(kBubbleSidePadding, 10));
    label->setDimensions(seat.width + 20, 0);
    label->setAlignment(engine::TextHAlignment::CENTER);
    bubble->addChild(label, 1);

    // A little room around the text keeps it off the bubble's outline.
    const engine::Size textSize = label->getContentSize();
    const engine::Size size(std::max(textSize.width + 2 * kBubbleSidePadding, kBubbleSmallest.width),
                            std::max(textSize.height + 10 + kBubbleTopPadding, kBubbleSmallest.height));
    bubble->setContentSize(size);
    background->setContentSize(size);
    // Over the sender's panel; a lower panel of four has another seat above it, so its bubble
    // sits beside it, towards the board.
    engine::Vec2 centre(at.x + seat.width / 2 + 5, at.y + seat.height + 25);
    if (seatIndex >= 2) {
        const bool leftColumn = seatIndex % 2 == 0;
        centre = engine::Vec2(leftColumn ? at.x + seat.width + 5 + size.width / 2 : at.x - 5 - size.width / 2,
                              at.y + seat.height / 2);
    }
    bubble->setPosition(keepOnScreen(centre, size, visibleSize, visibleOrigin));
    addChild(bubble, 2);

    chatBubbleCountdown = kBubbleTicks;
    schedule(&gameScene::runRemoveChat, kBubbleTickSeconds);
}

void gameScene::runRemoveChat(float /*dt*/) {
    chatBubbleCountdown -= 1;
    if (chatBubbleCountdown >= 0) return;
    removeChildByTag(kTagChatBubble);
    unschedule(&gameScene::runRemoveChat);
}
