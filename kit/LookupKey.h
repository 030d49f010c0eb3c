// The API key the game sends to the look-up service. It is handed over by the platform at start
// (the desktop reads it from a file or the environment) and kept in memory only: it is never a
// setting, so it is not written to the settings file in the clear.
#pragma once

#include <string>

namespace gridlark {

void setLookupApiKey(const std::string& key);
const std::string& lookupApiKey();  // "" until the platform gives one

}  // namespace gridlark
