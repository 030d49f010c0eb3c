// The headless picture programs of the match scene share one main (ShotMain.cpp): it checks the
// command line, installs the recording service fakes (no advert banner over the pictures),
// fixes the random sequence, calls the program's runShots and tears the engine down. Each
// program defines runShots and writes its pictures into the output folder.
#pragma once

#include <string>

#include "harness/SceneHarness.h"
#include "engine/render/CairoRenderer.h"

namespace matchtest {

// The program's pictures into `outputFolder` (it exists); 0 when every picture was written.
int runShots(const std::string& outputFolder);

// Starts a fresh engine whose settings live in `dataFolder` (emptied first), on a 960 x 640 screen.
void freshEngine(const std::string& dataFolder);

// Advances the clock by `seconds` in frames of `frame` seconds.
void step(float seconds, float frame = 1.0f / 30);

// A touch at the world centre of `node`.
void tapNode(const engine::Node* node);

// Renders the running scene into `path` and says so on standard output; false when it failed.
bool shoot(engine::CairoRenderer& renderer, const std::string& path);

}  // namespace matchtest
