// The one way the game touches the persistent settings. Every write is flushed at once, so a
// value is on disk before the next line of game logic runs.
#pragma once

#include <string>

#include "kit/SettingsKeys.h"

namespace engine {
class UserDefault;
}

class StorageWrapper {
public:
    void setshareInstance();  // binds the engine's settings; call once before anything else

    std::string getValueForKey(const char* key);
    int getIntegerForKey(const char* key);
    bool getBoolForKey(const char* key);
    void setValueForKey(const char* key, const char* value);
    void setIntegerForKey(const char* key, int value);
    void setBoolForKey(const char* key, bool value);
    void deletekey(const char* key);

    // Typed access through the key table: a missing key reads as the table's fallback.
    int get(SettingsKeys::IntKey key);
    bool get(SettingsKeys::BoolKey key);
    std::string get(SettingsKeys::TextKey key);
    void set(SettingsKeys::IntKey key, int value);
    void set(SettingsKeys::BoolKey key, bool value);
    void set(SettingsKeys::TextKey key, const char* value);
    void set(SettingsKeys::TextKey key, const std::string& value) { set(key, value.c_str()); }
    template <typename K> void remove(K key) { deletekey(key.name); }

private:
    engine::UserDefault* shareInstance = nullptr;
    engine::UserDefault* store();  // binds on demand: a read before setshareInstance still works
};
