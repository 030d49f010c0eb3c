// A rematch: after an online game between two people the result banner offers "Rematch" beside
// "Leave". A tap asks the server (the other player sees it as this player's chat "Rematch?");
// when both asked, the server starts the next game at once instead of the winner's start five
// seconds on. Never at the computer table, never against a system player, never after a
// walk-over (the other has gone).
#include "engine/Log.h"
#include "engine/TestEvents.h"
#include "engine/ui/Button.h"
#include "match/MatchEvents.h"
#include "match/gameScene.h"
#include "roomclient/Client.h"

bool gameScene::rematchOffered(bool walkOver) const {
    return !hasVirtualPlayer && !walkOver && !systemPlayerAdded && players.size() == 2 && !room.roomId.empty();
}

engine::ui::Button* gameScene::makeRematchButton() {
    auto* button = engine::ui::Button::create("btn_bg_img.png");
    button->setTitleFontName("fonts/Arial Bold.ttf");
    button->setTitleFontSize(12);
    button->setTitleColor(engine::Color3B::WHITE);
    button->setTitleText("Rematch");
    button->setName(kRematchButtonName);
    button->addTouchEventListener([this, button](engine::Ref*, TouchType type) {
        if (type == TouchType::ENDED) askForRematch(button);
    });
    return button;
}

void gameScene::askForRematch(engine::ui::Button* button) {
    GridlarkGame::Client* client = GridlarkGame::Client::getInstance();
    if (!client || room.roomId.empty()) return;
    playSound();
    button->setTitleText("Waiting...");
    button->setTouchEnabled(false);  // asked once; the server counts one wish per player
    client->askForRematch(room.roomId);
    engine::emitTestEvent(gridlark::events::kRematchAsked, {{"room", room.roomId}});
}
