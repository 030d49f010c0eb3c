// Plays a whole local match at the computer table headless, by taps at the centres of the line
// buttons, and writes screenshots: the board mid-match and the end with the fireworks.
//
//   gridlark-match-shot OUTPUT_FOLDER
#include <cstdio>
#include <string>

#include "harness/ShotHarness.h"
#include "match/OpenTable.h"

namespace {

using matchtest::shoot;
using matchtest::step;
using matchtest::tapNode;

constexpr float kFrame = 1.0f / 30;

// The line the local player takes: a free line that gives no box its third side when there is
// one, else any free line.
std::string chooseLine(const gameScene& s) {
    std::string fallback;
    for (int r = 0; r <= s.rows; ++r)
        for (int c = 0; c < s.cols; ++c) {
            if (s.hedge[r][c]) continue;
            if (s.safehedge(r, c)) return gameScene::generateLineName(r, c, true);
            if (fallback.empty()) fallback = gameScene::generateLineName(r, c, true);
        }
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c <= s.cols; ++c) {
            if (s.vedge[r][c]) continue;
            if (s.safevedge(r, c)) return gameScene::generateLineName(r, c, false);
            if (fallback.empty()) fallback = gameScene::generateLineName(r, c, false);
        }
    return fallback;
}

// A three-sided box is taken first, like a person would.
std::string captureLine(const gameScene& s) {
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.cols; ++c) {
            if (s.boxSides[r][c] != 3) continue;
            if (!s.hedge[r][c]) return gameScene::generateLineName(r, c, true);
            if (!s.hedge[r + 1][c]) return gameScene::generateLineName(r + 1, c, true);
            if (!s.vedge[r][c]) return gameScene::generateLineName(r, c, false);
            return gameScene::generateLineName(r, c + 1, false);
        }
    return "";
}

}  // namespace

int matchtest::runShots(const std::string& out) {
    freshEngine(out + "/data");
    {
        StorageWrapper storage;
        storage.setshareInstance();
        applySettings(storage, kComputerTable);
        applySettings(storage, {{SettingsKeys::playerimage, "gamePlayer16.png"}, {SettingsKeys::sound, false}});
    }
    gridlark::openComputerTable();
    step(0.1f);
    gameScene* scene = matchtest::runningMatch();
    if (!scene) return 1;
    engine::CairoRenderer renderer;
    step(6.1f);
    int taps = 0;
    bool midShot = false;
    for (int guard = 0; guard < 20000 && scene->gameRunning; ++guard) {
        if (scene->turnIndex == 1) {
            std::string name = captureLine(*scene);
            if (name.empty()) name = chooseLine(*scene);
            engine::Node* button = scene->boardLayout->getChildByName(name);
            if (!button) return 1;
            tapNode(button);
            ++taps;
            step(0.5f);
        }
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
    return ok && midShot ? 0 : 1;
}
