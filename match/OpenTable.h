// Opening the computer table directly, as the menu does when the player picks it: the table
// choice goes into the settings and a new match scene takes the screen.
#pragma once

namespace gridlark {

// Runs the menu's first-run initialisation of the settings when it has not run yet, writes
// "Rows" 4, "Cols" 7, "HasVirtualPlayer" true, "goldenroom" 2 and "maximamPlayer" 2, then runs
// (or replaces the running scene with) a new match scene.
void openComputerTable();

}  // namespace gridlark
