// First-run initialisation of the settings, the version check, and the daily-wheel bookkeeping.
#pragma once

#include <ctime>
#include <string>

class StorageWrapper;

namespace PlayerSettings {

enum class FirstRunPath { SocialLogin, Menu };

// The text the disconnection notice shows for a removal after skipped turns.
extern const char* const kSkippedTurnsMessage;

// Runs the first-run initialisation when "appInstalled" is false, then the version check.
// The social path starts the wallet at 100000 chips, the menu path at 50000 and also stores the
// device token. `now` is the local time of the call.
void initialise(StorageWrapper& store, FirstRunPath path, const std::string& versionName,
                const std::string& deviceToken, const std::tm& now);

// When the stored version name is empty, clear "virtualplayerId" and store the current name.
void checkVersion(StorageWrapper& store, const std::string& versionName);

// The daily wheel grants one spin per calendar day. A granted spin records its day and year.
bool isSpinGranted(StorageWrapper& store, const std::tm& now);
void recordGrantedSpin(StorageWrapper& store, const std::tm& now);

}  // namespace PlayerSettings
