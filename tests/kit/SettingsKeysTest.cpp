#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SettingsFixture.h"
#include "kit/SettingsKeys.h"
#include "kit/StorageWrapper.h"

using SettingsKeysTest = SettingsTest;

namespace {

// A value other than the fallback, to see a write come back.
int otherThan(int fallback) { return fallback + 7; }
bool otherThan(bool fallback) { return !fallback; }
std::string otherThan(const char* fallback) { return std::string(fallback) + "written"; }

std::string storedKind(const std::string& key) {
    for (const auto& e : engine::UserDefault::getInstance()->entries())
        if (e.key == key) return engine::UserDefault::kindName(e.kind);
    return "missing";
}

}  // namespace

TEST_F(SettingsKeysTest, NamesAreUniqueAndFoundByName) {
    std::set<std::string_view> names;
    for (const SettingsKeys::KeyInfo& k : SettingsKeys::all) {
        EXPECT_TRUE(names.insert(k.name).second) << "twice: " << k.name;
        ASSERT_NE(SettingsKeys::find(k.name), nullptr) << k.name;
        EXPECT_EQ(SettingsKeys::find(k.name)->kind, k.kind) << k.name;
    }
    EXPECT_EQ(SettingsKeys::find("availableChips"), nullptr);  // names are case-sensitive
    EXPECT_EQ(SettingsKeys::find(""), nullptr);
}

// Every key: a fresh store reads the fallback, a typed write comes back, and the store holds it
// as the kind the table names (the kind the whole-app check compares with).
TEST_F(SettingsKeysTest, EveryKeyReadsItsFallbackThenWhatWasWrittenInItsKind) {
    StorageWrapper s;
    s.setshareInstance();
#define CHECK_KEY(key, keyKind, unused)                                                       \
    {                                                                                        \
        SCOPED_TRACE(#key);                                                                  \
        EXPECT_EQ(s.get(SettingsKeys::key), SettingsKeys::key.fallback);                     \
        s.set(SettingsKeys::key, otherThan(SettingsKeys::key.fallback));                     \
        EXPECT_EQ(s.get(SettingsKeys::key), otherThan(SettingsKeys::key.fallback));          \
        EXPECT_EQ(storedKind(#key), SettingsKeys::kindName(SettingsKeys::Kind::keyKind));        \
        s.remove(SettingsKeys::key);                                                         \
        EXPECT_EQ(storedKind(#key), "missing");                                              \
    }
    GRIDLARK_SETTINGS_KEYS(CHECK_KEY)
#undef CHECK_KEY
}

TEST_F(SettingsKeysTest, TypedAndNamedAccessAgreeOnTheSameKey) {
    StorageWrapper s;
    s.setshareInstance();
    s.setIntegerForKey("availablechips", 4200);
    EXPECT_EQ(s.get(SettingsKeys::availablechips), 4200);
    s.set(SettingsKeys::playername, std::string("Ben"));
    EXPECT_EQ(s.getValueForKey("playername"), "Ben");
    // A key stored as another kind reads as the fallback, never as a converted value.
    s.setValueForKey("sound", "true");
    EXPECT_FALSE(s.get(SettingsKeys::sound));
}
