// Sending chat: a template phrase, the typed text by "SEND" or by closing the keyboard, and the
// keyboard moves of the field. Every message sent is added to one's own history at once; the
// server's echo of it is ignored when it comes back.
#include <algorithm>
#include <exception>
#include <string>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "match/ChatPanel.h"
#include "match/ChatText.h"
#include "match/gameScene.h"
#include "roomclient/Client.h"
#include "services/Adverts.h"

using engine::ui::TextField;

namespace {

constexpr const char* kChatNotSent = "Reconnecting... not sent.";

}  // namespace

void gameScene::sendChatMessage(const std::string& text) {
    // The client refuses a chat of more than kMaxChatBytes; send what fits instead.
    postChat(chattext::cutToBytes(text, GridlarkGame::kMaxChatBytes));
}

// While the connection is being restored a chat would be lost without a word: the player is
// told, and a typed text stays in the field to be sent once the room is back.
bool gameScene::chatHeldWhileAway() {
    if (!reconnecting) return false;
    showToast(kChatNotSent);
    return true;
}

void gameScene::postChat(const std::string& text) {
    if (GridlarkGame::Client* client = GridlarkGame::Client::getInstance()) client->sendChat(text);
}

void gameScene::chatTemplateclicked(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* phrase = dynamic_cast<engine::ui::Button*>(sender);
    if (!phrase || chatHeldWhileAway()) return;
    try {
        const std::string text = phrase->getTitleText();
        sendChatMessage(text);
        appendChat(text, chatSenderName(currentPlayer.accountId, currentPlayer.name));
        if (chatLayer) {
            services::Adverts::getInstance()->show("home");
            chatLayer->close();
        }
    } catch (const std::exception& e) {
        engine::log("chatTemplateclicked: %s", e.what());
    }
}

void gameScene::send_ButtonsClicked(engine::Ref* /*sender*/, TouchType type) {
    engine::ui::TextField* field = chatTextField();
    if (type != TouchType::ENDED || !field || chatHeldWhileAway()) return;
    try {
        const std::string text = field->getString();
        if (!text.empty()) {
            sendChatMessage(text);
            appendChat(text, chatSenderName(currentPlayer.accountId, currentPlayer.name));
        }
        field->setString("");
        updateChatCharsLeft();
    } catch (const std::exception& e) {
        engine::log("send_ButtonsClicked: %s", e.what());
    }
}

void gameScene::textFieldEvent(engine::Ref* /*sender*/, TextField::EventType type) {
    TextField* field = chatTextField();
    if (!field) return;
    if (type == TextField::EventType::INSERT_TEXT || type == TextField::EventType::DELETE_BACKWARD) {
        chattext::showTailOfField(field);
        updateChatCharsLeft();
        return;
    }
    if (type != TextField::EventType::DETACH_WITH_IME) return;
    try {
        const std::string text = field->getString();
        if (text.empty() || chatHeldWhileAway()) return;
        sendChatMessage(text);
        appendChat(text, chatSenderName(currentPlayer.accountId, currentPlayer.name));
        field->setString("");
        updateChatCharsLeft();
    } catch (const std::exception& e) {
        engine::log("textFieldEvent: %s", e.what());
    }
}

// The input row rises above an on-screen keyboard by the height it reports; with none (a desktop)
// nothing moves, so the row stays where the player typed into it.
void gameScene::keyboardWillShow(engine::ui::IMEKeyboardNotificationInfo& info) {
    if (!chatLayer || !chatLayer->field()->isRunning()) return;
    chatLayer->raiseInputRow(info.end.getMaxY() - visibleOrigin.y);
}

void gameScene::keyboardWillHide(engine::ui::IMEKeyboardNotificationInfo& /*info*/) {
    if (chatLayer) chatLayer->lowerInputRow();
    engine::Director::getInstance()->getOpenGLView()->setIMEKeyboardState(false);
}

void gameScene::updateChatCharsLeft() {
    if (chatLayer) chatLayer->updateCharsLeft();
}
