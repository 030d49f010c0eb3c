// Writes two pictures of the chat at an online two-seat table: the panel open over the match
// with a history of sent and received lines and the turn line (Bob's turn, 7 s left), and the
// bubble above the local seat after closing.
//
//   gridlark-chat-shot OUTPUT_FOLDER   (chat-panel.png, chat-panel-bubble.png, and the panel as
//   chat-panel-2400x1080.png and chat-panel-2048x1536.png)
#include <string>

#include "ChatFixture.h"
#include "engine/ui/Layout.h"
#include "harness/ShotHarness.h"

namespace {

using matchtest::shoot;

GridlarkGame::chat_struct received(const std::string& text, const std::string& name) {
    GridlarkGame::chat_struct c;
    c.chat = text;
    c.sender = "peer";
    c.senderName = name;
    return c;
}

void chatStep(float seconds) { matchtest::step(seconds, 0.05f); }

// The open panel with its history at one screen shape, into `picture`; with `bubbleToo` the
// bubble after closing it as well.
int shootShape(const std::string& out, float w, float h, const std::string& picture, bool bubbleToo) {
    using namespace matchtest;
    freshEngine(out + "/chat-shot-data");
    setScreen(w, h);
    {
        StorageWrapper storage;
        storage.setshareInstance();
        applySettings(storage, chatTable(kOnlineTableCode));
        applySettings(storage, {{SettingsKeys::sound, false}});
    }
    auto* scene = new RecordingScene();  // nothing leaves the process: no room behind this table
    if (!scene->init()) return 1;
    runAlone(scene);
    chatStep(0.1f);
    scene->unscheduleAllCallbacks();
    scene->stopAllActions();
    scene->hasVirtualPlayer = false;
    scene->mySeatIndex = 1;
    scene->currentPlayer.accountId = "me";

    scene->onChatReceived(received("Good Luck", "Bob"));
    scene->appendChat("Thanks", scene->currentPlayer.name);
    scene->onChatReceived(received("Nice hand", "Bob"));
    scene->appendChat("Well played, one more after this?", scene->currentPlayer.name);
    scene->onChatReceived(received(std::string(300, 'W'), "Wolfgang Amadeus Mozart the Second"));
    scene->onChatReceived(received("Caf\xC3\xA9 later? \xE2\x82\xAC" "5 says I win", "Zo\xC3\xAB"));
    // Bob's turn is running: the open panel says so above the history.
    startTwoSeatMatch(*scene);
    scene->movetonextturnwithindex(0);
    chatStep(3.0f);
    tapNode(scene->chatButton);
    scene->chatTextField()->setString("Nice game, want a rematch after this one");  // 40 characters
    scene->textFieldEvent(scene->chatTextField(), engine::ui::TextField::EventType::INSERT_TEXT);
    chatStep(0.1f);

    engine::CairoRenderer renderer;
    if (!shoot(renderer, out + "/" + picture)) return 1;
    if (!bubbleToo) return 0;
    scene->chatLayer->close();
    scene->appendChat("Sorry", scene->currentPlayer.name);
    chatStep(0.1f);
    if (!shoot(renderer, out + "/chat-panel-bubble.png")) return 1;
    return 0;
}

}  // namespace

int matchtest::runShots(const std::string& out) {
    // A wide phone and a 4:3 tablet besides the 3:2 phone: the row of "SEND" keeps to each edge.
    return shootShape(out, 2400, 1080, "chat-panel-2400x1080.png", false) ||
           shootShape(out, 2048, 1536, "chat-panel-2048x1536.png", false) ||
           shootShape(out, 960, 640, "chat-panel.png", true);
}
