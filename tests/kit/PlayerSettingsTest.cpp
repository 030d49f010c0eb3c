#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "kit/PlayerSettings.h"
#include "kit/StorageWrapper.h"

using PlayerSettings::FirstRunPath;

using PlayerSettingsTest = SettingsTest;

TEST_F(PlayerSettingsTest, KeysNeverWrittenReadAsTheKindsDefault) {
    StorageWrapper s;
    s.setshareInstance();
    EXPECT_EQ(s.get(SettingsKeys::availablechips), 0);
    EXPECT_FALSE(s.get(SettingsKeys::sound));
    EXPECT_FALSE(s.get(SettingsKeys::vibration));
    EXPECT_EQ(s.get(SettingsKeys::playername), "");
}

TEST_F(PlayerSettingsTest, WriteIsReadBackAndSurvivesAReload) {
    StorageWrapper s;
    s.setshareInstance();
    s.set(SettingsKeys::availablechips, 1234);
    EXPECT_EQ(s.get(SettingsKeys::availablechips), 1234);
    engine::UserDefault::destroyInstance();  // as if the process had been killed right after
    StorageWrapper fresh;
    fresh.setshareInstance();
    EXPECT_EQ(fresh.get(SettingsKeys::availablechips), 1234);
}

TEST_F(PlayerSettingsTest, FirstRunWalletDependsOnThePath) {
    struct Case {
        const char* id;
        FirstRunPath first;
        int chips;
    };
    const Case cases[] = {{"guest in the menu", FirstRunPath::Menu, 50000},
                          {"social login first", FirstRunPath::SocialLogin, 100000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        engine::UserDefault::setDataFolder(dir + "/" + c.id + "/");
        StorageWrapper s;
        s.setshareInstance();
        PlayerSettings::initialise(s, c.first, "1.0", "token-1", day(2026, 100));
        EXPECT_EQ(s.get(SettingsKeys::availablechips), c.chips);
        // The other place runs later and finds the work done.
        PlayerSettings::initialise(s, FirstRunPath::Menu, "1.0", "token-1", day(2026, 101));
        EXPECT_EQ(s.get(SettingsKeys::availablechips), c.chips);
        EXPECT_TRUE(s.get(SettingsKeys::appInstalled));
        EXPECT_TRUE(s.get(SettingsKeys::sound));
        EXPECT_EQ(s.get(SettingsKeys::playername), "Guest");
        EXPECT_EQ(s.get(SettingsKeys::playerimage), "avtar.png");
        EXPECT_EQ(s.get(SettingsKeys::tag), 166);
        EXPECT_EQ(s.get(SettingsKeys::msg), PlayerSettings::kSkippedTurnsMessage);
        EXPECT_EQ(s.get(SettingsKeys::versionNumber), "1.0");
    }
}

TEST_F(PlayerSettingsTest, OnlyTheMenuPathStoresTheDeviceToken) {
    StorageWrapper s;
    s.setshareInstance();
    PlayerSettings::initialise(s, FirstRunPath::SocialLogin, "1.0", "token-1", day(2026, 10));
    EXPECT_EQ(s.get(SettingsKeys::deviceToken), "");
}

TEST_F(PlayerSettingsTest, FirstRunStoresYesterdayAsTheLastSpin) {
    struct Case {
        int yday, bonustime;
    };
    for (Case c : {Case{100, 99}, Case{1, 0}, Case{0, 0}, Case{365, 364}}) {
        SCOPED_TRACE(c.yday);
        engine::UserDefault::setDataFolder(dir + "/d" + std::to_string(c.yday) + "/");
        StorageWrapper s;
        s.setshareInstance();
        PlayerSettings::initialise(s, FirstRunPath::Menu, "1.0", "", day(2026, c.yday));
        EXPECT_EQ(s.get(SettingsKeys::bonustime), c.bonustime);
        // Whatever the day, the first spin on the day of install is granted.
        EXPECT_TRUE(PlayerSettings::isSpinGranted(s, day(2026, c.yday)));
    }
}

TEST_F(PlayerSettingsTest, VersionCheckFillsAnEmptyVersionAndClearsTheSystemPlayer) {
    StorageWrapper s;
    s.setshareInstance();
    PlayerSettings::initialise(s, FirstRunPath::Menu, "", "", day(2026, 5));
    s.set(SettingsKeys::virtualplayerId, "77");
    PlayerSettings::checkVersion(s, "2.0");
    EXPECT_EQ(s.get(SettingsKeys::versionNumber), "2.0");
    EXPECT_EQ(s.get(SettingsKeys::virtualplayerId), "");
    s.set(SettingsKeys::virtualplayerId, "78");
    PlayerSettings::checkVersion(s, "3.0");  // a stored version is kept
    EXPECT_EQ(s.get(SettingsKeys::versionNumber), "2.0");
    EXPECT_EQ(s.get(SettingsKeys::virtualplayerId), "78");
}

TEST_F(PlayerSettingsTest, WheelGrantsExactlyOneSpinPerCalendarDay) {
    StorageWrapper s;
    s.setshareInstance();
    PlayerSettings::initialise(s, FirstRunPath::Menu, "1.0", "", day(2026, 200));
    struct Step {
        const char* id;
        int year, yday;
        bool granted;
    };
    const Step steps[] = {
        {"install day", 2026, 200, true},   {"same day again", 2026, 200, false},
        {"next day", 2026, 201, true},      {"next day again", 2026, 201, false},
        {"new year's day", 2027, 0, true},  {"new year's day again", 2027, 0, false},
        {"2 January", 2027, 1, true},       {"clock set back a year", 2026, 300, false},
        {"a year later", 2028, 1, true},    {"same day again", 2028, 1, false},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.id);
        bool granted = PlayerSettings::isSpinGranted(s, day(st.year, st.yday));
        EXPECT_EQ(granted, st.granted);
        if (granted) PlayerSettings::recordGrantedSpin(s, day(st.year, st.yday));
    }
}

TEST_F(PlayerSettingsTest, StoreWrittenByTheOldRuleStillWorks) {
    // The old rule wrote the year only at install and the day on every spin.
    StorageWrapper s;
    s.setshareInstance();
    s.set(SettingsKeys::appInstalled, true);
    s.set(SettingsKeys::bonusyear, 2024);
    s.set(SettingsKeys::bonustime, 150);  // last spin: day 150 of some later year
    EXPECT_TRUE(PlayerSettings::isSpinGranted(s, day(2026, 150)));
    PlayerSettings::recordGrantedSpin(s, day(2026, 150));
    EXPECT_FALSE(PlayerSettings::isSpinGranted(s, day(2026, 150)));
    EXPECT_TRUE(PlayerSettings::isSpinGranted(s, day(2026, 151)));
}
