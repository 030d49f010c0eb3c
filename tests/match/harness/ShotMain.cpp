#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "harness/ShotHarness.h"

namespace matchtest {

void freshEngine(const std::string& dataFolder) {
    engine::Director::destroyInstance();
    engine::UserDefault::destroyInstance();
    std::filesystem::remove_all(dataFolder);
    std::filesystem::create_directories(dataFolder);
    engine::UserDefault::setDataFolder(dataFolder + "/");
    setScreen(960, 640);
}

void step(float seconds, float frame) {
    // Rounds to the nearest whole frame, so float error cannot drop one: 1 second at 1/30 gives 30
    // frames, and 0.01 gives 0.3 + 0.5, which is none.
    const int frames = static_cast<int>(seconds / frame + 0.5f);
    for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(frame);
}

void tapNode(const engine::Node* node) { tapAt(worldCentre(node)); }

bool shoot(engine::CairoRenderer& renderer, const std::string& path) {
    renderer.renderRunningScene();
    const bool ok = renderer.saveToFile(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

}  // namespace matchtest

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", argv[0], out.c_str(), error.message().c_str());
        return 2;
    }
    servicestest::RecordingAdverts adverts;
    servicestest::RecordingLeaderboard leaderboard;
    servicestest::SilentSocial social;
    services::useDesktopServices();
    services::Adverts::setInstance(&adverts);
    services::Leaderboard::setInstance(&leaderboard);
    services::Social::setInstance(&social);
    gameScene::random(0, 1);  // its first call seeds from the clock; the run reseeds after it
    srand48(7);
    const int status = matchtest::runShots(out);
    GridlarkGame::Client::terminate();
    engine::Director::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::UserDefault::destroyInstance();
    services::Adverts::setInstance(nullptr);
    services::Leaderboard::setInstance(nullptr);
    services::Social::setInstance(nullptr);
    return status;
}
