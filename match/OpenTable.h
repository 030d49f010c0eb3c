// Opening the computer table directly, as the menu does when the player picks it: the table
// choice goes into the settings and a new match scene takes the screen.
#pragma once

namespace gridlark {

// Runs the menu's first-run initialisation of the settings when it has not run yet, writes
// "Rows" 4, "Cols" 7, "HasVirtualPlayer" true, "goldenroom" 2 and "maximamPlayer" 2, then runs
// (or replaces the running scene with) a new match scene.
void openComputerTable();

// The same for an online table: `fee` is 1000, 2000 or 10000 chips and `seats` 2 or 4. Writes
// "HasVirtualPlayer" false, the table's "goldenroom" code (0, 1 or 3) and "maximamPlayer"; the
// match scene then checks the chips and connects as it does from the menu.
void openOnlineTable(int fee, int seats);

}  // namespace gridlark
