// Plays a whole match at the computer table headless, by taps, at two screen shapes, and writes
// pictures of the coach and the computer's watchable turn: the hint marked on the board, the
// computer's lines coming in one per beat with the last-line mark, and the review after the match.
//
//   gridlark-coach-shot OUTPUT_FOLDER   (coach-hint-WxH.png, coach-paced-turn-WxH.png and
//   coach-review-WxH.png for 960 x 640 and 2400 x 1080)
#include <chrono>
#include <cstdio>
#include <string>

#include "harness/ShotHarness.h"
#include "match/ComputerTableCoach.h"
#include "match/OpenTable.h"

namespace {

using matchtest::shoot;
using matchtest::step;
using matchtest::tapNode;

constexpr float kFrame = 1.0f / 30;

// A three-sided box first, else a line that gives no box its third side, else any free line.
std::string playersLine(const gameScene& s) {
    std::string safe, any;
    for (int r = 0; r <= s.rows; ++r)
        for (int c = 0; c < s.cols; ++c) {
            if (s.hedge[r][c]) continue;
            const std::string name = gameScene::generateLineName(r, c, true);
            if ((r > 0 && s.boxSides[r - 1][c] == 3) || (r < s.rows && s.boxSides[r][c] == 3)) return name;
            if (safe.empty() && s.safehedge(r, c)) safe = name;
            if (any.empty()) any = name;
        }
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c <= s.cols; ++c) {
            if (s.vedge[r][c]) continue;
            const std::string name = gameScene::generateLineName(r, c, false);
            if ((c > 0 && s.boxSides[r][c - 1] == 3) || (c < s.cols && s.boxSides[r][c] == 3)) return name;
            if (safe.empty() && s.safevedge(r, c)) safe = name;
            if (any.empty()) any = name;
        }
    return safe.empty() ? any : safe;
}

bool shootShape(const std::string& out, float w, float h) {
    using namespace matchtest;
    const std::string shape = std::to_string(static_cast<int>(w)) + "x" + std::to_string(static_cast<int>(h));
    freshEngine(out + "/coach-shot-data");
    setScreen(w, h);
    {
        StorageWrapper storage;
        storage.setshareInstance();
        applySettings(storage, kComputerTable);
        applySettings(storage, {{SettingsKeys::playerimage, "gamePlayer16.png"}, {SettingsKeys::sound, false},
                                {SettingsKeys::firstmover, "player"}});
    }
    gridlark::openComputerTable();
    step(0.1f);
    gameScene* scene = runningMatch();
    if (!scene || !scene->coach) return false;
    engine::CairoRenderer renderer;
    step(6.1f);
    bool hinted = false, paced = false;
    for (int guard = 0; guard < 40000 && scene->gameRunning; ++guard) {
        // The computer's turn part shown: at least two of its lines in sight, more to come.
        if (!paced && scene->pacingLines() && scene->lineBeatRunning) {
            step(gameScene::kComputerLineBeat);
            if (scene->pacingLines()) {
                step(0.2f);  // the line's own pulse is over
                paced = shoot(renderer, out + "/coach-paced-turn-" + shape + ".png");
            }
        }
        if (scene->turnIndex == 1 && !scene->pacingLines()) {
            if (!hinted && scene->boardState.freeLineCount() <= 36) {
                tapNode(scene->getChildByName(ComputerTableCoach::kHintButtonName));
                scene->coach->waitForSearch();
                step(0.5f);
                hinted = shoot(renderer, out + "/coach-hint-" + shape + ".png");
            }
            engine::Node* button = scene->boardLayout->getChildByName(playersLine(*scene));
            if (!button) return false;
            tapNode(button);
            step(0.2f);
        }
        step(kFrame);
    }
    if (scene->gameRunning || !hinted || !paced) return false;
    scene->coach->waitForSearch();
    step(0.3f);
    engine::Node* banner = nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* found = child->getChildByName(ComputerTableCoach::kReviewButtonName)) banner = found;
    if (!banner) return false;
    tapNode(banner);
    step(0.3f);
    return shoot(renderer, out + "/coach-review-" + shape + ".png");
}

}  // namespace

int matchtest::runShots(const std::string& out) {
    ComputerTableCoach::reviewBudget = std::chrono::milliseconds(60);  // the pictures, not the review's depth
    return shootShape(out, 960, 640) && shootShape(out, 2400, 1080) ? 0 : 1;
}
