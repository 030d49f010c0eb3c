// Writes pictures of the search screens headless: the four-seat one with one opponent found and
// the two-seat one while it is still searching.
//
//   gridlark-search-shot OUTPUT_FOLDER
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/kit/StorageWrapper.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/UserDefault.h"
#include "engine/render/CairoRenderer.h"
#include "match/gameScene.h"
#include "services/Adverts.h"

namespace {

// Draws two search screens to picture files without a window. For each one, main rebuilds the
// engine over an empty data folder, opens a table that cannot connect, seats the players by hand,
// runs half a second of frames and renders the running scene. The director is shared global state,
// so freshEngine has to come before openOnlineTable, and it also ends the life of the scene from
// the picture before. The exit status is 0 only if both pictures were written and the first scene
// had reached the expected search state.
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

constexpr float kFrame = 1.0f / 30;
constexpr const char* kMe = "a1b2c3d4e5f6a1b2c3d4e5f6";

// Rounds to whole frames: 1.1 s runs 33 of them and 0.5 s runs 15.
void step(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine::Director::getInstance()->mainLoop(kFrame);
}

// createScene returns an outer scene, so the match is found by type among the direct children of
// the running one. The result is null if no scene runs or no child matches.
gameScene* runningMatch() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    for (engine::Node* child : running->getChildren())
        if (auto* s = dynamic_cast<gameScene*>(child)) return s;
    return nullptr;
}

// An online table of `seats` seats whose scene makes no connect (no chips), 1.1 s after set-up.
gameScene* openOnlineTable(int seats) {
    StorageWrapper storage;
    storage.setshareInstance();
    storage.set(SettingsKeys::Rows, 4);
    storage.set(SettingsKeys::Cols, 7);
    storage.set(SettingsKeys::HasVirtualPlayer, false);
    storage.set(SettingsKeys::goldenroom, 0);
    storage.set(SettingsKeys::maximamPlayer, seats);
    storage.set(SettingsKeys::availablechips, 0);
    storage.set(SettingsKeys::sound, false);
    storage.set(SettingsKeys::playername, "Ana");
    storage.set(SettingsKeys::playerimage, "gamePlayer16.png");
    storage.set(SettingsKeys::accountid, kMe);
    // The settings above must be stored by now, since the scene is set up from them.
    engine::Director::getInstance()->runWithScene(gameScene::createScene());
    step(1.1f);
    gameScene* scene = runningMatch();
    if (scene) scene->removeChildByTag(gameScene::kTagAlert);  // "not enough chips": ours, for no connect
    return scene;
}

// Appends one player and fills only that seat's panel, so the order of calls decides the seats:
// the first call takes index 0, the next index 1. Unlike the storage settings, this needs the
// scene to be built already.
void seat(gameScene& scene, const std::string& id, const std::string& name, const std::string& image) {
    Player_C p;
    p.accountId = p.playerId = id;
    p.name = name;
    p.image = image;
    p.chips = 40000;
    p.facebookId = "0";
    scene.players.push_back(p);
    scene.addNewSubscribedPlayerOnBoard(static_cast<int>(scene.players.size()) - 1);
}

bool shoot(const std::string& path) {
    engine::CairoRenderer renderer;
    renderer.renderRunningScene();
    const bool ok = renderer.saveToFile(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

void freshEngine(const std::string& data) {
    engine::Director::destroyInstance();
    engine::UserDefault::destroyInstance();
    // Removes what an earlier run left, so stored settings cannot change the picture. Both
    // singletons are gone by then and start again from the empty folder.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    engine::UserDefault::setDataFolder(data + "/");
    engine::Director* director = engine::Director::getInstance();
    director->getOpenGLView()->setFrameSize(960, 640);
    director->getOpenGLView()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FIXED_HEIGHT);
    director->setContentScaleFactor(1024.0f / 480.0f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    NoAdverts adverts;
    // The registered object lives on main's stack, which is why the pointer is set back to null
    // before the normal return.
    services::Adverts::setInstance(&adverts);
    gameScene::random(0, 1);
    // Comes after the first draw, which seeds from the clock and would otherwise undo this fixed
    // seed.
    srand48(7);

    // Creating this folder also creates the output folder above it if that does not exist yet.
    freshEngine(out + "/data4");
    gameScene* four = openOnlineTable(4);
    if (!four) return 1;
    seat(*four, kMe, "Ana", "gamePlayer16.png");
    seat(*four, "b0b0b0b0b0b0b0b0b0b0b0b0", "Benedikt", "gamePlayer7.png");
    step(0.5f);
    // One opponent seated must have moved the search on to index 1. If it did not, the && stops
    // before shoot, so no picture of a wrong state is written and the run ends with 1.
    const bool fourOk = four->searchPictureIndex == 1 && shoot(out + "/search-four-seats-one-found.png");

    freshEngine(out + "/data2");
    gameScene* two = openOnlineTable(2);
    if (!two) return 1;
    seat(*two, kMe, "Ana", "gamePlayer16.png");
    step(0.5f);
    const bool twoOk = shoot(out + "/search-two-seats-searching.png");

    engine::Director::destroyInstance();
    engine::UserDefault::destroyInstance();
    services::Adverts::setInstance(nullptr);
    return fourOk && twoOk ? 0 : 1;
}
