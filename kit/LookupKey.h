// The API key the game sends to the look-up service, and the key it signs its logins with. Both
// are handed over by the platform at start (the desktop reads them from files or the
// environment) and kept in memory only: they are never settings, so they are not written to the
// settings file in the clear.
#pragma once

#include <string>

namespace gridlark {

void setLookupApiKey(const std::string& key);
const std::string& lookupApiKey();  // "" until the platform gives one

void setLoginSecret(const std::string& key);
const std::string& loginSecret();  // "" until the platform gives one

}  // namespace gridlark
