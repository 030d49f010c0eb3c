// The stand-in for the app's Java activity where there is no Java (the desktop and the browser):
// the six static methods the app calls through the engine's static-method registry, backed by
// files in the data folder.
#pragma once

#include <string>

namespace gridlark::activity {

// Class paths under which the methods are registered.
inline constexpr const char* kMainActivityClass = "com/gridlark/game/AppActivity";
inline constexpr const char* kEngineActivityClass = "com/gridlark/engine/EngineActivity";

// Files in the data folder.
inline constexpr const char* kDeviceTokenFile = "devicetoken.txt";
inline constexpr const char* kNotificationFile = "localnotification.txt";
inline constexpr const char* kShareFolder = "share/";

// Whether this launch came from the reminder notification (the shell sets it from the options).
void setOpenedFromNotification(bool opened);

std::string versionName();          // the build's version, e.g. "1.0.0"
std::string deviceToken();          // 32 hex digits, made on first use and kept in the data folder
std::string createAppDir();         // "<data>/share/", created; "" when it cannot be made
bool openThroughNotification();     // true once after a launch from the notification
bool isConnectionTypeFast();        // true unless the setting says otherwise
// Records the reminder as a line "<a> <b> <text>" in the notification file and logs it.
void showLocalNotification(const std::string& text, int a, int b);

// Puts the six methods into the engine's registry under the class paths above.
void registerMethods();

}  // namespace gridlark::activity
