// Writes two pictures of the chat at an online two-seat table: the panel open over the match
// with a history of sent and received lines, and the bubble above the local seat after closing.
//
//   gridlark-chat-shot OUTPUT.png      (the bubble goes to OUTPUT-bubble.png)
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/kit/StorageWrapper.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/UserDefault.h"
#include "engine/render/CairoRenderer.h"
#include "engine/ui/Layout.h"
#include "match/gameScene.h"
#include "services/Adverts.h"

namespace {

// No advert banner: the pictures are about the chat.
class NoAdverts : public services::Adverts {
public:
    void init() override {}
    void setListener(services::AdvertListener*) override {}
    void removeListener() override {}
    void cache(const std::string&) override {}
    bool isAvailable(const std::string&) const override { return false; }
    void show(const std::string&) override {}
    void hide(const std::string&) override {}
};

// Nothing leaves the process: there is no room behind this table.
class OfflineChat : public gameScene {
public:
    void postChat(const std::string&) override {}
};

// The sender "peer" differs from the local account "me" set in main(), so the line counts as
// another player's.
GridlarkGame::chat_struct received(const std::string& text, const std::string& name) {
    GridlarkGame::chat_struct c;
    c.chat = text;
    c.sender = "peer";
    c.senderName = name;
    return c;
}

// Draws the scene as the last frame left it, so changes need a step() first. The result lets
// main() turn a failed write into an exit code.
bool shoot(engine::CairoRenderer& renderer, const std::string& path) {
    renderer.renderRunningScene();
    const bool ok = renderer.saveToFile(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

void step(float seconds) {
    // Adding a half rounds to the nearest frame count: 0.1 seconds gives 2 frames, even if the
    // division lands just below 2.
    for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i) engine::Director::getInstance()->mainLoop(0.05f);
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage, 1 means the scene or a picture failed, and 0 means both
    // pictures were written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // The settings folder lies beside the picture and stays there after the run. For a bare file
    // name the parent is empty, so it lands in the working directory.
    const std::filesystem::path data = out.parent_path() / "chat-shot-data";
    std::filesystem::create_directories(data);
    NoAdverts adverts;
    services::Adverts::setInstance(&adverts);
    engine::UserDefault::setDataFolder(data.string() + "/");
    engine::Director* director = engine::Director::getInstance();
    director->getOpenGLView()->setFrameSize(960, 640);
    director->getOpenGLView()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FIXED_HEIGHT);
    director->setContentScaleFactor(1024.0f / 480.0f);
    {
        // The settings must be written before the scene is created below, because it is built from
        // them.
        StorageWrapper storage;
        storage.setshareInstance();
        storage.set(SettingsKeys::appInstalled, true);
        storage.set(SettingsKeys::sound, false);
        storage.set(SettingsKeys::playername, "Ana");
        storage.set(SettingsKeys::playerimage, "gamePlayer5.png");
        storage.set(SettingsKeys::availablechips, 50000);
        storage.set(SettingsKeys::Rows, 4);
        storage.set(SettingsKeys::Cols, 7);
        storage.set(SettingsKeys::HasVirtualPlayer, true);  // built like a local match: nothing connects
        storage.set(SettingsKeys::goldenroom, 1);
        storage.set(SettingsKeys::maximamPlayer, 2);
    }
    auto* scene = new OfflineChat();
    if (!scene->init()) return 1;
    engine::Scene* holder = engine::Scene::create();
    holder->addChild(scene);
    scene->release();
    director->replaceScene(holder);
    // Two frames let the new scene take over before its timers and actions are stopped, which
    // keeps the match from moving on between the pictures.
    step(0.1f);
    scene->unscheduleAllCallbacks();
    scene->stopAllActions();
    scene->hasVirtualPlayer = false;
    scene->mySeatIndex = 1;
    scene->currentPlayer.accountId = "me";

    scene->onChatReceived(received("Good Luck", "Bob"));
    scene->appendChat("Thanks", scene->currentPlayer.name);
    scene->onChatReceived(received("Nice hand", "Bob"));
    scene->appendChat("Well played, one more after this?", scene->currentPlayer.name);
    // An unbroken run of 300 wide letters and a long sender name show how the history copes with
    // text that has no place to wrap.
    scene->onChatReceived(received(std::string(300, 'W'), "Wolfgang Amadeus Mozart the Second"));
    // The literal is split before the 5 because a hex escape takes in every hex digit that
    // follows, so the digit would otherwise become part of the escape.
    scene->onChatReceived(received("Caf\xC3\xA9 later? \xE2\x82\xAC" "5 says I win", "Zo\xC3\xAB"));
    scene->chatLayer->setVisible(true);
    scene->chatTextField->setString("Nice game, want a rematch after this one");  // 40 characters
    // Nobody types here, so the insert event is passed on by hand, after the text is in place for
    // the handler to read.
    scene->textFieldEvent(scene->chatTextField, engine::ui::TextField::EventType::INSERT_TEXT);
    step(0.1f);

    engine::CairoRenderer renderer;
    if (!shoot(renderer, out.string())) return 1;
    // The panel is hidden before the new line is added, so that the second picture shows the
    // bubble over the match.
    scene->chatLayer->setVisible(false);
    scene->appendChat("Sorry", scene->currentPlayer.name);
    step(0.1f);
    // The second name comes from the first without its extension: shots/chat.png gives
    // shots/chat-bubble.png.
    const std::string bubble = (out.parent_path() / (out.stem().string() + "-bubble.png")).string();
    if (!shoot(renderer, bubble)) return 1;
    // The scene is torn down while the adverts object is still installed; the pointer to it is
    // cleared before this local object goes away.
    engine::Director::destroyInstance();
    services::Adverts::setInstance(nullptr);
    return 0;
}
