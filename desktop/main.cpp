// gridlark: starts the app as the phone does, in a window or headless with a script.
#include "desktop/Shell.h"

int main(int argc, char** argv) { return gridlark::runShell(argc, argv); }
