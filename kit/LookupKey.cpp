#include "kit/LookupKey.h"

namespace gridlark {
namespace {

// Set once on the main thread before the first scene, read on the main thread afterwards.
std::string& storedKey() {
    static std::string key;
    return key;
}

std::string& storedSecret() {
    static std::string key;
    return key;
}

}  // namespace

void setLookupApiKey(const std::string& key) { storedKey() = key; }

const std::string& lookupApiKey() { return storedKey(); }

void setLoginSecret(const std::string& key) { storedSecret() = key; }

const std::string& loginSecret() { return storedSecret(); }

}  // namespace gridlark
