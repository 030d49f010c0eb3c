// Developer and scripting conveniences that reach into the app: the desktop services' settings
// (a social profile to log in with, advert behaviour) and opening the computer table directly.
#pragma once

#include <string>

#include "desktop/Options.h"

namespace gridlark {

// Before the launch handler: configures the desktop services from the options and from
// services.conf in the data folder (or the file given with --services-config), and installs the
// director's end handler (close the room connection, flush the settings).
void configureServices(const Options& options);

// After the launch handler: `--table computer|1000|2000|10000` replaces the splash with that table.
void openRequestedTable(const Options& options);

// Hands the look-up's API key to the game, which keeps it in memory only.
void useLookupKey(const std::string& key);

// Hands the room server's login signature key to the game, which keeps it in memory only.
void useLoginSecret(const std::string& key);

}  // namespace gridlark
