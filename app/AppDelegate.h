// The application object: answers the engine's four calls. The launch brings up the services,
// the view and the one-time reminder, then shows the splash; the background hook signs the
// player out of an open room and closes the connection; the foreground hook resumes the loop.
#pragma once

#include "engine/Application.h"
#include "engine/Types.h"

class AppDelegate : public engine::Application {
public:
    static constexpr float kDesignWidth = 480, kDesignHeight = 320;
    static constexpr float kMediumWidth = 1024, kMediumHeight = 768;
    static constexpr const char* kReminderText = "Today, You won 25000 free chips.";

    AppDelegate() = default;
    ~AppDelegate() override = default;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The launch steps, in the order the launch handler runs them.
    static void initialiseServices();
    static void setUpView();
    static void scheduleReminderOnce();
    static float contentScaleFactor();  // the same on every screen

    // The background hook's room clean-up; true when something was signed out.
    static bool signOutOfOpenRoom();
};
