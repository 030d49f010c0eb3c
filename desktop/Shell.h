// The program's start: options, the data folder and settings, the "Java" methods, then the
// window or the headless run.
#pragma once

#include "desktop/Options.h"

namespace gridlark {

int runShell(int argc, char** argv);

int runHeadless(const Options& options);  // HeadlessRun.cpp
int runWindow(const Options& options);    // WindowRun.cpp

}  // namespace gridlark
