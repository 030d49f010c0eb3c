// Figures, not a test: the desktop build's frame time at the computer table, measured the way
// the browser's page measures its own (the app's update and the drawing of the frame, per
// frame, at 60 frames a second of wall time), for bench/web/web_figures.js to print side by side.
// The player draws a free line whenever its turn comes; the computer plays the Expert.
//
//   gridlark-desktop-frames WIDTHxHEIGHT FRAMES      prints one frame time (ms) a line
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "board/Board.h"
#include "desktop/Options.h"
#include "desktop/Session.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/NodeTree.h"
#include "engine/TestEvents.h"
#include "engine/UserDefault.h"
#include "kit/ComputerLevelSetting.h"
#include "kit/StorageWrapper.h"

namespace {

using Clock = std::chrono::steady_clock;

// The player's seat holds the turn until one of its lines is applied.
struct Turns {
    int mySeat = -1;
    int mover = -1;
    bool over = false;
    std::vector<std::string> drawn;
};

std::string freeLine(const std::vector<std::string>& drawn) {
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c <= 7; ++c)
            for (const char* kind : {"H", "V"}) {
                if ((kind[0] == 'H' && c == 7) || (kind[0] == 'V' && r == 4)) continue;
                std::string name = std::string(kind) + "-" + std::to_string(r) + "-" + std::to_string(c);
                bool taken = false;
                for (const auto& d : drawn) taken = taken || d == name;
                if (!taken) return name;
            }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    gridlark::Options o;
    if (argc < 3 || !gridlark::parseSize(argv[1], o.width, o.height)) {
        std::fprintf(stderr, "usage: %s WIDTHxHEIGHT FRAMES\n", argv[0]);
        return 2;
    }
    const int frames = std::atoi(argv[2]);
    o.headless = true;
    o.table = "computer";
    o.dataDir = (std::filesystem::temp_directory_path() / ("gridlark-frames-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(o.dataDir);
    engine::setLogSink([](const std::string&) {});
    engine::UserDefault::setDataFolder(o.dataDir);
    {
        StorageWrapper store;
        store.setshareInstance();
        storeComputerLevel(store, ComputerLevel::Expert);
    }
    Turns turns;
    engine::TestEventListening listening([&](const engine::TestEvent& e) {
        if (e.name == "match-started") turns.mySeat = int(e.field("seat")->number);
        if (e.name == "turn-started") turns.mover = int(e.field("seat")->number);
        if (e.name == "move-applied") turns.drawn.push_back(e.field("line")->text);
        if (e.name == "game-over") turns.over = true;
    });
    std::vector<double> times;
    int status = 0;
    {
        gridlark::Session session(o);
        status = session.run([&] {
            gridlark::ScreenPixels pixels;
            std::string error;
            auto next = Clock::now();
            for (int i = 0; i < frames; ++i) {
                auto start = Clock::now();
                session.frame(1.0f / 60);
                session.render(pixels, error);
                times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (turns.mover == turns.mySeat && !turns.over) {
                    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
                    if (engine::Node* line = engine::findFrontNodeByName(scene, freeLine(turns.drawn))) {
                        session.tap(engine::worldCentre(line));
                        turns.mover = -1;
                    }
                }
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
            }
            return 0;
        });
    }
    for (double t : times) std::printf("%.3f\n", t);
    std::filesystem::remove_all(o.dataDir);
    return status;
}
