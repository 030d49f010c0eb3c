// The test events of the e2e device's own stand-in scenes (DeviceMain.cpp), beside the game's.
#pragma once

namespace e2etest {

inline constexpr const char* kMenuShown = "e2e-menu";      // the match was left for the menu
inline constexpr const char* kNoticeShown = "e2e-notice";  // the disconnection notice; tag, message

}  // namespace e2etest
