#include "app/kit/PlayerSettings.h"

#include "app/kit/StorageWrapper.h"

namespace PlayerSettings {

const char* const kSkippedTurnsMessage = "Sorry! You have skipped two or \n more turn.You are disconnected.";

namespace {
void writeDefaults(StorageWrapper& s, FirstRunPath path) {
    s.setValueForKey("accountid", "");
    s.setIntegerForKey("availablechips", path == FirstRunPath::SocialLogin ? 100000 : 50000);
    s.setIntegerForKey("playergamewin", 0);
    s.setIntegerForKey("playedgame", 0);
    s.setValueForKey("playername", "Guest");
    s.setValueForKey("playerimage", "avtar.png");
    s.setBoolForKey("sound", true);
    s.setBoolForKey("vibration", true);
    s.setBoolForKey("notification", true);
    s.setIntegerForKey("chipcount", 0);
    s.setIntegerForKey("tag", 166);
    s.setValueForKey("msg", kSkippedTurnsMessage);
    s.setValueForKey("virtualplayerId", "");
}

// The last granted spin is stored as "yesterday" so the wheel turns on the day of install. On
// 1 January yesterday belongs to the year before; storing day 0 of this year (as the store has
// always done) would refuse the install-day spin under a once-a-day gate, so the year steps back.
void writeFirstSpinDay(StorageWrapper& s, const std::tm& now) {
    int year = now.tm_year + 1900;
    if (now.tm_yday == 0) {
        s.setIntegerForKey("bonustime", 0);
        s.setIntegerForKey("bonusyear", year - 1);
    } else {
        s.setIntegerForKey("bonustime", now.tm_yday - 1);
        s.setIntegerForKey("bonusyear", year);
    }
}
}  // namespace

void initialise(StorageWrapper& s, FirstRunPath path, const std::string& versionName,
                const std::string& deviceToken, const std::tm& now) {
    if (!s.getBoolForKey("appInstalled")) {
        writeDefaults(s, path);
        if (path == FirstRunPath::Menu) s.setValueForKey("deviceToken", deviceToken.c_str());
        writeFirstSpinDay(s, now);
        if (path == FirstRunPath::Menu) {
            s.setValueForKey("versionNumber", versionName.c_str());
            s.setBoolForKey("appInstalled", true);
        } else {
            s.setBoolForKey("appInstalled", true);
            s.setValueForKey("versionNumber", versionName.c_str());
        }
    }
    checkVersion(s, versionName);
}

void checkVersion(StorageWrapper& s, const std::string& versionName) {
    if (s.getValueForKey("versionNumber").empty()) {
        s.setValueForKey("virtualplayerId", "");
        s.setValueForKey("versionNumber", versionName.c_str());
    }
}

// Granted when today comes after the day of the last granted spin, comparing the year first.
// A store written before the year was kept up to date holds the install year with a later day;
// such a store is granted once in a later year and is exact from then on.
bool isSpinGranted(StorageWrapper& s, const std::tm& now) {
    int year = now.tm_year + 1900;
    int lastYear = s.getIntegerForKey("bonusyear");
    int lastDay = s.getIntegerForKey("bonustime");
    if (year != lastYear) return year > lastYear;
    return now.tm_yday > lastDay;
}

void recordGrantedSpin(StorageWrapper& s, const std::tm& now) {
    s.setIntegerForKey("bonustime", now.tm_yday);
    s.setIntegerForKey("bonusyear", now.tm_year + 1900);
}

}  // namespace PlayerSettings
