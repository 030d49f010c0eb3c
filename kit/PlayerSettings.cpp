#include "kit/PlayerSettings.h"

#include "kit/StorageWrapper.h"

namespace PlayerSettings {

const char* const kSkippedTurnsMessage = "Sorry! You have skipped two or \n more turn.You are disconnected.";

namespace {
void writeDefaults(StorageWrapper& s, FirstRunPath path) {
    s.set(SettingsKeys::accountid, "");
    s.set(SettingsKeys::availablechips, path == FirstRunPath::SocialLogin ? 100000 : 50000);
    s.set(SettingsKeys::playergamewin, 0);
    s.set(SettingsKeys::playedgame, 0);
    s.set(SettingsKeys::playername, "Guest");
    s.set(SettingsKeys::playerimage, "avtar.png");
    s.set(SettingsKeys::sound, true);
    s.set(SettingsKeys::vibration, true);
    s.set(SettingsKeys::notification, true);
    s.set(SettingsKeys::chipcount, 0);
    s.set(SettingsKeys::tag, 166);
    s.set(SettingsKeys::msg, kSkippedTurnsMessage);
    s.set(SettingsKeys::virtualplayerId, "");
}

// The last granted spin is stored as "yesterday" so the wheel turns on the day of install. On
// 1 January yesterday belongs to the year before; storing day 0 of this year (as the store has
// always done) would refuse the install-day spin under a once-a-day gate, so the year steps back.
void writeFirstSpinDay(StorageWrapper& s, const std::tm& now) {
    int year = now.tm_year + 1900;
    if (now.tm_yday == 0) {
        s.set(SettingsKeys::bonustime, 0);
        s.set(SettingsKeys::bonusyear, year - 1);
    } else {
        s.set(SettingsKeys::bonustime, now.tm_yday - 1);
        s.set(SettingsKeys::bonusyear, year);
    }
}
}  // namespace

void initialise(StorageWrapper& s, FirstRunPath path, const std::string& versionName,
                const std::string& deviceToken, const std::tm& now) {
    if (!s.get(SettingsKeys::appInstalled)) {
        writeDefaults(s, path);
        if (path == FirstRunPath::Menu) s.set(SettingsKeys::deviceToken, deviceToken.c_str());
        writeFirstSpinDay(s, now);
        if (path == FirstRunPath::Menu) {
            s.set(SettingsKeys::versionNumber, versionName.c_str());
            s.set(SettingsKeys::appInstalled, true);
        } else {
            s.set(SettingsKeys::appInstalled, true);
            s.set(SettingsKeys::versionNumber, versionName.c_str());
        }
    }
    checkVersion(s, versionName);
}

void checkVersion(StorageWrapper& s, const std::string& versionName) {
    if (s.get(SettingsKeys::versionNumber).empty()) {
        s.set(SettingsKeys::virtualplayerId, "");
        s.set(SettingsKeys::versionNumber, versionName.c_str());
    }
}

// Granted when today comes after the day of the last granted spin, comparing the year first.
// A store written before the year was kept up to date holds the install year with a later day;
// such a store is granted once in a later year and is exact from then on.
bool isSpinGranted(StorageWrapper& s, const std::tm& now) {
    int year = now.tm_year + 1900;
    int lastYear = s.get(SettingsKeys::bonusyear);
    int lastDay = s.get(SettingsKeys::bonustime);
    if (year != lastYear) return year > lastYear;
    return now.tm_yday > lastDay;
}

void recordGrantedSpin(StorageWrapper& s, const std::tm& now) {
    s.set(SettingsKeys::bonustime, now.tm_yday);
    s.set(SettingsKeys::bonusyear, now.tm_year + 1900);
}

}  // namespace PlayerSettings
