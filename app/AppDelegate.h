// The application object: answers the engine's four calls. The launch brings up the services,
// the view and the one-time reminder, then shows the splash. The background hook keeps the seat
// of an online match for the recovery allowance (a glance at another app must not forfeit the
// fee); without an allowance it signs the player out and closes the connection. The foreground
// hook resumes the loop and tells the match how long it was away, or signs out when the
// allowance has run out meanwhile.
#pragma once

#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/FramePump.h"
#include "engine/Types.h"

class AppDelegate : public engine::Application {
public:
    static constexpr float kDesignWidth = 480, kDesignHeight = 320;
    static constexpr float kMediumWidth = 1024, kMediumHeight = 768;
    static constexpr const char* kReminderText = "Today, You won 25000 free chips.";

    AppDelegate() = default;
    ~AppDelegate() override;  // the room client ends with the app

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The launch steps, in the order the launch handler runs them.
    static void checkSettings();  // the stored settings, salvaged where they can be; the notice
    static void initialiseServices();
    static void setUpView();
    static void scheduleReminderOnce();
    static float contentScaleFactor();  // the same on every screen

    // The background hook's room clean-up; true when something was signed out.
    static bool signOutOfOpenRoom();

    // What the shells reach in the game through the app: a table opened at once instead of the
    // splash ("computer", or an online table's fee 1000, 2000 or 10000 with 2 or 4 seats), and
    // the room connection closed at the end of the run (queued frames first).
    static void openTable(const std::string& table, int seats);
    static void closeRoomConnection();

private:
    static bool seatCanBeKept();  // an open online room and a session the server keeps for us
    double keptSeatSince_ = -1;   // wall-clock seconds the app left with a seat kept; -1: none
    // The room client's frames, from the launch on; the match creates the client when it connects.
    std::unique_ptr<engine::FramePump> roomClientPump_;
};
