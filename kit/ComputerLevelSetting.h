// The computer table's level: a stored setting (SettingsKeys::computerlevel) the menu writes and
// the match scene reads. Easy (the cascade) unless the player chose Expert; an unknown stored
// value reads as Easy.
#pragma once

#include <string>

#include "kit/SettingsKeys.h"
#include "kit/StorageWrapper.h"

enum class ComputerLevel { Easy, Expert };

inline ComputerLevel readComputerLevel(StorageWrapper& storage) {
    return storage.get(SettingsKeys::computerlevel) == "expert" ? ComputerLevel::Expert : ComputerLevel::Easy;
}

inline void storeComputerLevel(StorageWrapper& storage, ComputerLevel level) {
    storage.set(SettingsKeys::computerlevel, level == ComputerLevel::Expert ? "expert" : "easy");
}

// What the menu and the seat panel show.
inline const char* computerLevelTitle(ComputerLevel level) { return level == ComputerLevel::Expert ? "EXPERT" : "EASY"; }
