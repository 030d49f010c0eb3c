// The seam between the shell and the app. The shell calls createApplication() once at start-up,
// then drives the object: the launch handler once, the background and foreground hooks as the
// window is minimised and restored (or a script says so).
//
// createApplication() is defined in desktop/AppEntry.cpp (the app's application object) when the
// build has the app library, else in desktop/AppEntryTestScene.cpp (the shell's test scene).
#pragma once

#include <memory>

#include "engine/Application.h"

namespace gridlark {

std::unique_ptr<engine::Application> createApplication();

// The shell's own scene: a title, a "Tap me" button that changes a label to "Tapped" (for
// scripted checks of the shell itself; `--test-scene` runs it whatever the app is).
std::unique_ptr<engine::Application> createTestSceneApplication();

}  // namespace gridlark
