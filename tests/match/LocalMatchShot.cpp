// Plays a whole local match at the computer table headless, by taps at the centres of the line
// buttons, and writes screenshots: the board mid-match and the end with the fireworks.
//
//   gridlark-match-shot OUTPUT_FOLDER
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/UserDefault.h"
#include "engine/render/CairoRenderer.h"
#include "app/kit/StorageWrapper.h"
#include "match/OpenTable.h"
#include "match/gameScene.h"
#include "services/Adverts.h"

namespace {

// No advert banner over the board: the pictures are about the match.
class NoAdverts : public services::Adverts {
public:
    void init() override {}
    // The listener is not kept, so no advert callback can come from this object.
    void setListener(services::AdvertListener*) override {}
    void removeListener() override {}
    void cache(const std::string&) override {}
    bool isAvailable(const std::string&) const override { return false; }
    void show(const std::string&) override {}
    void hide(const std::string&) override {}
};

constexpr float kFrame = 1.0f / 30;

// Rounds to whole frames of 1/30 s: 0.1 s is 3 frames and 6.1 s is 183.
void step(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine::Director::getInstance()->mainLoop(kFrame);
}

// The match is a child of the running scene, not the running scene itself. Null means either that
// no scene runs or that none of its children is a match.
gameScene* runningMatch() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    for (engine::Node* child : running->getChildren())
        if (auto* s = dynamic_cast<gameScene*>(child)) return s;
    return nullptr;
}

// The line the local player takes: a free line that gives no box its third side when there is
// one, else any free line.
std::string chooseLine(const gameScene& s) {
    // Remembers the first free line while the search for a better one goes on.
    std::string fallback;
    // Horizontal lines have one more row than the boxes, and vertical lines below have one more
    // column: 4 by 7 boxes give 35 and 32 lines.
    for (int r = 0; r <= s.rows; ++r)
        for (int c = 0; c < s.cols; ++c) {
            if (s.hedge[r][c]) continue;
            if (s.safehedge(r, c)) return gameScene::generateLineName(r, c, true);
            if (fallback.empty()) fallback = gameScene::generateLineName(r, c, true);
        }
    // Reached only when no horizontal line passed the test. A fallback found above is kept, so it
    // wins over a vertical line that fails the test too.
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c <= s.cols; ++c) {
            if (s.vedge[r][c]) continue;
            if (s.safevedge(r, c)) return gameScene::generateLineName(r, c, false);
            if (fallback.empty()) fallback = gameScene::generateLineName(r, c, false);
        }
    // Empty only when every line is drawn.
    return fallback;
}

// A three-sided box is taken first, like a person would.
std::string captureLine(const gameScene& s) {
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.cols; ++c) {
            // Three drawn sides leave exactly one free, so the checks below find it by elimination
            // and the last one, at column c + 1, needs no test.
            if (s.boxSides[r][c] != 3) continue;
            if (!s.hedge[r][c]) return gameScene::generateLineName(r, c, true);
            if (!s.hedge[r + 1][c]) return gameScene::generateLineName(r + 1, c, true);
            if (!s.vedge[r][c]) return gameScene::generateLineName(r, c, false);
            return gameScene::generateLineName(r, c + 1, false);
        }
    return "";
}

// The centre is worked out in the node's own space and then converted, because touches are
// dispatched in world coordinates.
void tapNode(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 p = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTouch(engine::EventTouch::EventCode::BEGAN, 1, p);
    events->dispatchTouch(engine::EventTouch::EventCode::ENDED, 1, p);
}

// Draws the scene as it stands without advancing time, so callers must step first until animations
// have settled.
bool shoot(engine::CairoRenderer& renderer, const std::string& path) {
    renderer.renderRunningScene();
    const bool ok = renderer.saveToFile(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

}  // namespace

// Sets up adverts, storage and screen before the table opens, then alternates between tapping for
// the local player and letting time run for the computer. Returns 2 for wrong arguments, 1 when
// the match cannot be played through or a picture is missing, and 0 when both pictures are
// written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    NoAdverts adverts;
    services::Adverts::setInstance(&adverts);
    // Creates the output folder as well as its data folder; a failure throws.
    std::filesystem::create_directories(out + "/data");
    engine::UserDefault::setDataFolder(out + "/data/");
    engine::Director* director = engine::Director::getInstance();
    director->getOpenGLView()->setFrameSize(960, 640);
    director->getOpenGLView()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FIXED_HEIGHT);
    director->setContentScaleFactor(1024.0f / 480.0f);
    {
        StorageWrapper storage;
        storage.setshareInstance();
        storage.set(SettingsKeys::appInstalled, true);
        storage.set(SettingsKeys::playername, "Ana");
        storage.set(SettingsKeys::playerimage, "gamePlayer16.png");
        storage.set(SettingsKeys::availablechips, 50000);
        storage.set(SettingsKeys::sound, false);
    }
    gameScene::random(0, 1);  // its first call seeds from the clock; the run reseeds after it
    srand48(7);
    gridlark::openComputerTable();
    // The new scene needs frames to take the screen before runningMatch can find it.
    step(0.1f);
    gameScene* scene = runningMatch();
    if (!scene) return 1;
    engine::CairoRenderer renderer;
    // Steps past the count-down. If the match were not running by then, the loop below would end
    // at once without a tap.
    step(6.1f);
    int taps = 0;
    bool midShot = false;
    // The guard bounds a stalled match: after 20000 passes the loop gives up and the check after
    // it returns 1.
    for (int guard = 0; guard < 20000 && scene->gameRunning; ++guard) {
        // Seat 1 is the local player; on the other turn the pass only advances time.
        if (scene->turnIndex == 1) {
            std::string name = captureLine(*scene);
            // An empty name means no box has three sides, so an ordinary line is chosen.
            if (name.empty()) name = chooseLine(*scene);
            engine::Node* button = scene->boardLayout->getChildByName(name);
            if (!button) return 1;
            tapNode(button);
            ++taps;
            step(0.5f);
        }
        // Tests for at least 6 because the total can jump past it between passes. midShot turns
        // true only when the file was written, so a failed write is tried again on the next pass.
        if (!midShot && scene->scores[0] + scene->scores[1] >= 6) {
            step(0.7f);  // let the box animations finish
            midShot = shoot(renderer, out + "/local-match-middle.png");
        }
        step(kFrame);
    }
    if (scene->gameRunning) return 1;
    std::printf("match over after %d taps: computer %d, player %d\n", taps, scene->scores[0], scene->scores[1]);
    step(1.2f);  // the fireworks are up, the boxes have settled
    const bool ok = shoot(renderer, out + "/local-match-end.png");
    // The director goes first, while the settings store and the adverts object are still in place
    // for anything the scene does as it is torn down.
    engine::Director::destroyInstance();
    engine::UserDefault::destroyInstance();
    services::Adverts::setInstance(nullptr);
    return ok && midShot ? 0 : 1;
}
