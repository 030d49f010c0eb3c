// The scene's chat panel (match/ChatPanel.h), a child built hidden with the scene: the top bar's
// chat button opens it and its close button hides it again.
#include <algorithm>
#include <cmath>

#include "engine/TestEvents.h"
#include "match/MatchEvents.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "match/ChatPanel.h"
#include "match/gameScene.h"
#include "services/Adverts.h"

using gridlark::match::ChatPanel;
using engine::ui::ListView;

void gameScene::renderchatLayout(const engine::Size& visible, const engine::Vec2& origin, Utilities* factory) {
    if (chatLayer || !factory) return;
    ChatPanel::Hooks hooks;
    hooks.phrase = [this](engine::Ref* sender, TouchType type) { chatTemplateclicked(sender, type); };
    hooks.send = [this](engine::Ref* sender, TouchType type) { send_ButtonsClicked(sender, type); };
    hooks.close = [this](engine::Ref* sender, TouchType type) { chatCloseButtonclicked(sender, type); };
    hooks.field = [this](engine::Ref* sender, engine::ui::TextField::EventType type) { textFieldEvent(sender, type); };
    hooks.keyboard = [this](engine::ui::IMEKeyboardNotificationInfo& info, bool shown) {
        shown ? keyboardWillShow(info) : keyboardWillHide(info);
    };
    chatLayer = ChatPanel::create(visible, origin, factory, std::move(hooks));
    if (!chatLayer) return;
    chatLayer->setTag(kTagChatLayer);
    addChild(chatLayer, 5);
}

ListView* gameScene::renderchatTepmlateList(const engine::Size& visible, const engine::Vec2& origin,
                                            Utilities* factory) {
    if (!factory) return nullptr;
    return ChatPanel::makeTemplateList(visible, origin, factory,
                                       [this](engine::Ref* sender, TouchType type) { chatTemplateclicked(sender, type); });
}

ListView* gameScene::renderchatHistoryList(const engine::Size& visible, const engine::Vec2& origin,
                                           Utilities* /*factory*/) {
    if (chatLayer) return nullptr;  // the history lives as long as the scene, in its panel
    return ChatPanel::makeHistoryList(visible, origin);
}

engine::ui::ListView* gameScene::chatHistoryList() const { return chatLayer ? chatLayer->history() : nullptr; }
engine::ui::TextField* gameScene::chatTextField() const { return chatLayer ? chatLayer->field() : nullptr; }
engine::ui::Button* gameScene::chatSendButton() const { return chatLayer ? chatLayer->sendButton() : nullptr; }
engine::Node* gameScene::chatFieldBackground() const { return chatLayer ? chatLayer->fieldBackground() : nullptr; }
engine::Label* gameScene::chatCharsLeftLabel() const { return chatLayer ? chatLayer->charsLeftLabel() : nullptr; }

void gameScene::chatButtonclicked(engine::Ref* /*sender*/, TouchType type) {
    if (type != TouchType::ENDED) return;
    playSound();
    if (!chatLayer) return;
    updateChatTurnLine();
    chatLayer->open();
    services::Adverts::getInstance()->hide("home");
}

void gameScene::updateChatTurnLine() {
    if (!chatLayer) return;
    if (!gameRunning || !isSeat(turnIndex)) {
        chatLayer->showTurn("");
        return;
    }
    const int seconds = std::max(0, static_cast<int>(std::ceil(turnTimeLeft() / 10)));
    const std::string who = turnIndex == mySeatIndex ? "Your turn" : seatDisplayName(turnIndex) + "'s turn";
    chatLayer->showTurn(who + ": " + std::to_string(seconds) + " s");
}

void gameScene::closeChatForOurTurn() {
    if (!chatLayer || !chatLayer->isOpen()) return;
    // Only the panel goes: what was typed stays in the field for the next time it opens.
    chatLayer->close();
    services::Adverts::getInstance()->show("home");
    engine::emitTestEvent(gridlark::events::kChatClosedForTurn, {{"seat", mySeatIndex}});
}

void gameScene::chatCloseButtonclicked(engine::Ref* /*sender*/, TouchType /*type*/) {
    playSound();
    if (chatLayer) chatLayer->close();
    services::Adverts::getInstance()->show("home");
}
