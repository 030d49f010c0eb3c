#include "kit/StorageWrapper.h"

#include "engine/Log.h"
#include "engine/UserDefault.h"

void StorageWrapper::setshareInstance() { shareInstance = engine::UserDefault::getInstance(); }

engine::UserDefault* StorageWrapper::store() {
    if (!shareInstance) {
        engine::log("StorageWrapper used before setshareInstance; binding now");
        setshareInstance();
    }
    return shareInstance;
}

std::string StorageWrapper::getValueForKey(const char* key) { return store()->getStringForKey(key ? key : "", ""); }
int StorageWrapper::getIntegerForKey(const char* key) { return store()->getIntegerForKey(key ? key : "", 0); }
bool StorageWrapper::getBoolForKey(const char* key) { return store()->getBoolForKey(key ? key : "", false); }

// The engine's set calls save the store before they return; flush() then only retries a save
// that failed, which is the "flush after every write" the game relies on.
void StorageWrapper::setValueForKey(const char* key, const char* value) {
    store()->setStringForKey(key ? key : "", value ? value : "");
    store()->flush();
}

void StorageWrapper::setIntegerForKey(const char* key, int value) {
    store()->setIntegerForKey(key ? key : "", value);
    store()->flush();
}

void StorageWrapper::setBoolForKey(const char* key, bool value) {
    store()->setBoolForKey(key ? key : "", value);
    store()->flush();
}

void StorageWrapper::deletekey(const char* key) {
    store()->deleteValueForKey(key ? key : "");
    store()->flush();
}

int StorageWrapper::get(SettingsKeys::IntKey key) { return store()->getIntegerForKey(key.name, key.fallback); }
bool StorageWrapper::get(SettingsKeys::BoolKey key) { return store()->getBoolForKey(key.name, key.fallback); }
std::string StorageWrapper::get(SettingsKeys::TextKey key) { return store()->getStringForKey(key.name, key.fallback); }
void StorageWrapper::set(SettingsKeys::IntKey key, int value) { setIntegerForKey(key.name, value); }
void StorageWrapper::set(SettingsKeys::BoolKey key, bool value) { setBoolForKey(key.name, value); }
void StorageWrapper::set(SettingsKeys::TextKey key, const char* value) { setValueForKey(key.name, value); }
