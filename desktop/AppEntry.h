// The seam between the shell and the app. The shell calls createApplication() once at start-up,
// then drives the object: the launch handler once, the background and foreground hooks as the
// window is minimised and restored (or a script says so).
//
// createApplication() is defined in desktop/AppEntry.cpp. Until the app's own application class
// exists it returns the shell's test scene; the app replaces that one file's body with its own.
#pragma once

#include <memory>

namespace gridlark {

// The three calls the engine makes on the application object.
class AppHooks {
public:
    virtual ~AppHooks() = default;
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

std::unique_ptr<AppHooks> createApplication();

// The shell's own scene: a title, a "Tap me" button that changes a label to "Tapped" (for
// scripted checks of the shell itself; `--test-scene` runs it whatever the app is).
std::unique_ptr<AppHooks> createTestSceneApplication();

}  // namespace gridlark
