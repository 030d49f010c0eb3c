// The program's start: options, the data folder and settings, the "Java" methods, then the
// window or the headless run.
#pragma once

#include "desktop/Options.h"

namespace gridlark {

int runShell(int argc, char** argv);

int runHeadless(const Options& options);  // HeadlessRun.cpp
int runWindow(const Options& options);    // WindowRun.cpp

// Settings keys of the room server address override (written by --server HOST[:PORT]).
inline constexpr const char* kServerHostKey = "serverhost";  // string
inline constexpr const char* kServerPortKey = "serverport";  // int; missing = the standard port
inline constexpr const char* kLookupUrlKey = "lookupurl";    // string; set: the host comes from this look-up

}  // namespace gridlark
