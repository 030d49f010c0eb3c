#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

using engine::UserDefault;

namespace {

// Binary mode keeps the bytes as they are, so the text can be compared exactly. A file that cannot
// be opened reads as empty text.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// text is in place before the next call reads it.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder has to be set before the first getInstance, which loads the file. No instance
        // is made here, so a test can still plant a file of its own.
        UserDefault::setDataFolder(dir.path());
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it goes first. The instances are shared by the whole
        // process and would otherwise carry one test's settings into the next.
        engine::setLogSink({});
        UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
    }
    // Drops the in-memory store so the next read comes from the file.
    UserDefault* reopen() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    TempFolder dir;
    std::vector<std::string> logLines;
};

TEST_F(UserDefaultTest, NeverWrittenKeysReadAsTheirDefaults) {
    auto* s = UserDefault::getInstance();
    EXPECT_EQ(s->getIntegerForKey("availablechips"), 0);
    EXPECT_FALSE(s->getBoolForKey("sound"));
    EXPECT_EQ(s->getStringForKey("playername"), "");
    // A missing key gives the caller's default when there is one, else zero, false or empty text.
    // Missing keys are normal and leave no log line.
    EXPECT_EQ(s->getIntegerForKey("x", 7), 7);
    EXPECT_TRUE(logLines.empty());
}

// One value of one kind: write stores it under the key "k", check reads it back after a reload.
struct KindCase {
    const char* id;
    std::function<void(UserDefault*)> write;
    std::function<void(UserDefault*)> check;
    UserDefault::Kind kind;
    const char* fileText;  // the value as the file holds it
};

class KindRoundTrip : public UserDefaultTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindRoundTrip, ValueAndKindSurviveAReload) {
    const KindCase& c = GetParam();
    c.write(UserDefault::getInstance());
    // Without the reload the check would only see the value in memory and say nothing about the
    // file.
    auto* s = reopen();
    c.check(s);
    auto entries = s->entries();
    // A single entry shows that saving a value adds no helper keys. Its kind must come back from
    // the file too, not only its text.
    ASSERT_EQ(entries.size(), 1u) << c.id;
    EXPECT_EQ(entries[0].key, "k") << c.id;
    EXPECT_EQ(entries[0].kind, c.kind) << c.id;
    EXPECT_EQ(entries[0].value, c.fileText) << c.id;
    EXPECT_TRUE(logLines.empty()) << c.id;
}

// Where a default could hide a loss, the check passes a different one: false is read with default
// true, and the empty string with default "x". The lowest int is written as -2147483647 - 1
// because 2147483648 does not fit an int. Floating values use short text that still reads back to
// the same value, so 0.1f is stored as 0.1.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindRoundTrip,
    ::testing::Values(
        KindCase{"int max", [](UserDefault* s) { s->setIntegerForKey("k", 2147483647); },
                 [](UserDefault* s) { EXPECT_EQ(s->getIntegerForKey("k"), 2147483647); },
                 UserDefault::Kind::Integer, "2147483647"},
        KindCase{"int min", [](UserDefault* s) { s->setIntegerForKey("k", -2147483647 - 1); },
                 [](UserDefault* s) { EXPECT_EQ(s->getIntegerForKey("k"), -2147483647 - 1); },
                 UserDefault::Kind::Integer, "-2147483648"},
        KindCase{"bool true", [](UserDefault* s) { s->setBoolForKey("k", true); },
                 [](UserDefault* s) { EXPECT_TRUE(s->getBoolForKey("k")); }, UserDefault::Kind::Bool, "true"},
        KindCase{"bool false", [](UserDefault* s) { s->setBoolForKey("k", false); },
                 [](UserDefault* s) { EXPECT_FALSE(s->getBoolForKey("k", true)); }, UserDefault::Kind::Bool,
                 "false"},
        KindCase{"float", [](UserDefault* s) { s->setFloatForKey("k", 0.1f); },
                 [](UserDefault* s) { EXPECT_EQ(s->getFloatForKey("k"), 0.1f); }, UserDefault::Kind::Float, "0.1"},
        KindCase{"double", [](UserDefault* s) { s->setDoubleForKey("k", 1.0 / 3); },
                 [](UserDefault* s) { EXPECT_EQ(s->getDoubleForKey("k"), 1.0 / 3); }, UserDefault::Kind::Double,
                 "0.3333333333333333"},
        KindCase{"empty string", [](UserDefault* s) { s->setStringForKey("k", ""); },
                 [](UserDefault* s) { EXPECT_EQ(s->getStringForKey("k", "x"), ""); }, UserDefault::Kind::String,
                 ""},
        KindCase{"control characters",
                 [](UserDefault* s) { s->setStringForKey("k", "Sorry! You have skipped two or \n more\tturn\\\r"); },
                 [](UserDefault* s) {
                     // Line breaks, tabs, carriage returns and backslashes are escaped in the
                     // file, because raw ones would break its line and column layout. The caller
                     // gets the original characters back.
                     EXPECT_EQ(s->getStringForKey("k"), "Sorry! You have skipped two or \n more\tturn\\\r");
                 },
                 UserDefault::Kind::String, "Sorry! You have skipped two or \\n more\\tturn\\\\\\r"},
        KindCase{"utf-8", [](UserDefault* s) { s->setStringForKey("k", "Jos\xc3\xa9 \xe2\x9c\x93"); },
                 [](UserDefault* s) { EXPECT_EQ(s->getStringForKey("k"), "Jos\xc3\xa9 \xe2\x9c\x93"); },
                 UserDefault::Kind::String, "Jos\xc3\xa9 \xe2\x9c\x93"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "utf-8"
        // becomes "utf_8". Two ids that differ only in such characters would clash.
        std::string n = info.param.id;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(UserDefaultTest, KeysWithSeparatorsRoundTrip) {
    // Tab separates columns and newline ends an entry, so a key holding them must be escaped just
    // as values are.
    const std::string key = "a\tb\nc\\d";
    UserDefault::getInstance()->setStringForKey(key, "v");
    EXPECT_EQ(reopen()->getStringForKey(key), "v");
}

TEST_F(UserDefaultTest, ReadingAnotherKindGivesTheDefault) {
    auto* s = UserDefault::getInstance();
    s->setStringForKey("tag", "166");
    // The text "166" is not converted to a number: the stored kind has to match the getter, or the
    // default is returned.
    EXPECT_EQ(s->getIntegerForKey("tag", -1), -1);
    EXPECT_FALSE(s->getBoolForKey("tag"));
    s->setIntegerForKey("tag", 168);  // a new kind replaces the old one
    EXPECT_EQ(reopen()->getIntegerForKey("tag"), 168);
    // The same key holds one value of one kind, so once the integer is stored the old string is
    // gone.
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("tag", "none"), "none");
}

TEST_F(UserDefaultTest, EveryWriteIsOnDiskWhenItReturns) {
    auto* s = UserDefault::getInstance();
    s->setIntegerForKey("availablechips", 50000);
    s->setBoolForKey("sound", true);
    // A deletion is saved at once as well, so "sound" must be missing from the file read next.
    s->deleteValueForKey("sound");
    // Another reader of the folder sees the writes without any flush.
    std::string text = readFile(UserDefault::getFilePath());
    // The layout is a header with the format number, one line per key with kind letter, key and
    // value parted by tabs, and a closing line with the number of keys. One key remains, hence
    // "end" and 1.
    EXPECT_EQ(text, "gridlark-settings 1\ni\tavailablechips\t50000\nend\t1\n");
    // No temporary file may be left beside the store once a write has returned.
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(UserDefault::getFilePath() + ".tmp"));
}

TEST_F(UserDefaultTest, CreatesAMissingDataFolder) {
    // Two levels are missing here, so the save has to create a as well as b. The folder is given
    // without a closing slash, and the file path must still come out right.
    UserDefault::setDataFolder(dir.file("a/b"));
    UserDefault::getInstance()->setBoolForKey("appInstalled", true);
    EXPECT_TRUE(reopen()->getBoolForKey("appInstalled"));
    EXPECT_EQ(UserDefault::getFilePath(), dir.file("a/b/") + UserDefault::kFileName);
}

TEST_F(UserDefaultTest, AFailedSaveIsReportedAndTheNextFlushRetriesIt) {
    writeFile(dir.file("blocker"), "a file where the data folder should be");
    UserDefault::setDataFolder(dir.file("blocker/data"));
    auto* s = UserDefault::getInstance();
    s->setIntegerForKey("availablechips", 50000);
    EXPECT_EQ(s->getIntegerForKey("availablechips"), 50000) << "the value stays in memory";
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("UserDefault: the settings were not saved"), std::string::npos) << logLines.back();
    EXPECT_FALSE(s->isSaving());
    EXPECT_FALSE(s->saveNow());

    std::remove(dir.file("blocker").c_str());
    s->flush();
    EXPECT_TRUE(s->isSaving());
    EXPECT_EQ(reopen()->getIntegerForKey("availablechips"), 50000);
}

// The order is that of the keys, not of the writes: "playername" is set first and listed second.
TEST_F(UserDefaultTest, EntriesListEveryKeyInOrderWithItsKind) {
    auto* s = UserDefault::getInstance();
    s->setStringForKey("playername", "Guest");
    s->setIntegerForKey("availablechips", 100000);
    s->setBoolForKey("sound", true);
    std::vector<std::string> lines;
    for (const auto& e : s->entries()) lines.push_back(e.key + " " + UserDefault::kindName(e.kind) + " " + e.value);
    EXPECT_EQ(lines, (std::vector<std::string>{"availablechips int 100000", "playername string Guest",
                                               "sound bool true"}));
}

// Turns a case id into a name GoogleTest accepts, for the two suites of damaged files below.
std::string caseName(const char* id) {
    std::string n = id;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

// A whole file's text, planted as the settings file before the store is loaded.
struct CorruptCase {
    const char* id;
    const char* text;
};

class UnusableStore : public UserDefaultTest, public ::testing::WithParamInterface<CorruptCase> {};

// A file that is not a settings file at all: nothing in it can be trusted.
TEST_P(UnusableStore, IsSetAsideReportedOnceAndTheStoreStartsEmpty) {
    const std::string path = UserDefault::getFilePath();
    writeFile(path, GetParam().text);
    auto* s = UserDefault::getInstance();
    EXPECT_TRUE(s->entries().empty());
    EXPECT_TRUE(s->wasDamaged());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("kept as " + path + ".corrupt and the settings start empty"), std::string::npos)
        << logLines[0];
    EXPECT_EQ(readFile(path + ".corrupt"), GetParam().text);
    s->setIntegerForKey("playedgame", 1);
    EXPECT_EQ(reopen()->getIntegerForKey("playedgame"), 1);
    EXPECT_EQ(logLines.size(), 1u);
}

// The cases differ in how far the first line gets: foreign bytes, nothing, a header without its
// number, and a well-formed file whose format number is 2 instead of 1.
INSTANTIATE_TEST_SUITE_P(Files, UnusableStore,
                         ::testing::Values(CorruptCase{"garbage", "\x89PNG\r\n\x1a\n"}, CorruptCase{"empty", ""},
                                           CorruptCase{"header cut", "gridlark-settings"},
                                           CorruptCase{"other format", "gridlark-settings 2\ni\ta\t1\nend\t1\n"}),
                         [](const auto& info) { return caseName(info.param.id); });

struct DamageCase {
    const char* id;
    const char* text;                // every case holds a good key "keep" = 7
    std::vector<std::string> kept;   // "key=value" of what survives, in key order
    const char* reported;            // what the log line names
    std::vector<std::string> unread = {};  // the lost keys that can still be named
};

class DamagedStore : public UserDefaultTest, public ::testing::WithParamInterface<DamageCase> {};

// One damaged line costs only itself: the other keys stay, the log says what was lost, the file
// as it was is kept, and the store on disk holds the salvaged keys from then on.
TEST_P(DamagedStore, KeepsEveryReadableKeyAndNamesTheRest) {
    const DamageCase& c = GetParam();
    const std::string path = UserDefault::getFilePath();
    writeFile(path, c.text);
    auto* s = UserDefault::getInstance();
    std::vector<std::string> kept;
    for (const auto& e : s->entries()) kept.push_back(e.key + "=" + e.value);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(s->getIntegerForKey("keep"), 7);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find(c.reported), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find("kept as " + path + ".corrupt"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find("the other " + std::to_string(c.kept.size()) + " settings are kept"),
              std::string::npos)
        << logLines[0];
    EXPECT_EQ(readFile(path + ".corrupt"), c.text);
    EXPECT_TRUE(s->wasDamaged());
    EXPECT_EQ(s->unreadKeys(), c.unread);

    reopen();  // the salvaged store was saved whole: a second start reads it without complaint
    EXPECT_EQ(logLines.size(), 1u) << logLines.back();
    EXPECT_FALSE(UserDefault::getInstance()->wasDamaged());
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("keep"), 7);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStore,
    ::testing::Values(
        DamageCase{"bad int", "gridlark-settings 1\ni\ta\t1x\ni\tkeep\t7\nend\t2\n", {"keep=7"},
                   "key \"a\" has a value that cannot be read", {"a"}},
        DamageCase{"int overflow", "gridlark-settings 1\ni\ta\t2147483648\ni\tkeep\t7\nend\t2\n", {"keep=7"},
                   "line 2: key \"a\"", {"a"}},
        DamageCase{"bad bool", "gridlark-settings 1\nb\ta\tyes\ni\tkeep\t7\nend\t2\n", {"keep=7"}, "key \"a\"", {"a"}},
        DamageCase{"bad escape in a value", "gridlark-settings 1\ni\tkeep\t7\ns\tz\tx\\q\nend\t2\n", {"keep=7"},
                   "line 3: key \"z\"", {"z"}},
        DamageCase{"bad escape in a key", "gridlark-settings 1\ni\tkeep\t7\ns\tz\\q\tx\nend\t2\n", {"keep=7"},
                   "line 3: a bad escape in a key"},
        DamageCase{"unknown kind", "gridlark-settings 1\nz\ta\t1\ni\tkeep\t7\nend\t2\n", {"keep=7"},
                   "key \"a\" has a value", {"a"}},
        DamageCase{"malformed line", "gridlark-settings 1\nhello\ni\tkeep\t7\nend\t2\n", {"keep=7"},
                   "line 2: a malformed entry"},
        DamageCase{"line with one tab", "gridlark-settings 1\ni\tbonustime\ni\tkeep\t7\nend\t2\n", {"keep=7"},
                   "line 2: a malformed entry", {"bonustime"}},
        DamageCase{"line with three tabs", "gridlark-settings 1\ni\tkeep\t7\ni\tb\t1\t2\nend\t2\n", {"keep=7"},
                   "line 3: a malformed entry", {"b"}},
        DamageCase{"duplicate key", "gridlark-settings 1\ni\tkeep\t7\ni\tkeep\t2\nend\t2\n", {"keep=7"},
                   "key \"keep\" appears twice"},
        DamageCase{"no closing line", "gridlark-settings 1\ni\ta\t1\ni\tkeep\t7\n", {"a=1", "keep=7"},
                   "the closing line is missing"},
        DamageCase{"cut mid line", "gridlark-settings 1\ni\tkeep\t7\ni\ta\t12", {"keep=7"}, "line 3: cut short"},
        DamageCase{"wrong count", "gridlark-settings 1\ni\tkeep\t7\nend\t2\n", {"keep=7"}, "wrong key count"},
        DamageCase{"text after end", "gridlark-settings 1\ni\tkeep\t7\nend\t1\ni\ta\t1\n", {"a=1", "keep=7"},
                   "line 4: text after the closing line"}),
    [](const auto& info) { return caseName(info.param.id); });

// The wallet's key holding a word must not cost the player the name, the counts or the install
// flag (which would run the first-run set-up again and reset the wallet and the name).
TEST_F(UserDefaultTest, OneBadValueInARealStoreKeepsTheOthers) {
    const std::string path = UserDefault::getFilePath();
    writeFile(path,
              "gridlark-settings 1\n"
              "b\tappInstalled\ttrue\n"
              "i\tavailablechips\tlots\n"
              "i\tplayedgame\t12\n"
              "s\tplayername\tLily\n"
              "b\tsound\tfalse\n"
              "end\t5\n");
    auto* s = UserDefault::getInstance();
    // The damaged key is gone, not stored as zero: hasKey tells the two apart, while the getter
    // gives its default of 0.
    EXPECT_FALSE(s->hasKey("availablechips"));
    EXPECT_EQ(s->getIntegerForKey("availablechips"), 0);
    EXPECT_TRUE(s->getBoolForKey("appInstalled"));
    EXPECT_EQ(s->getIntegerForKey("playedgame"), 12);
    EXPECT_EQ(s->getStringForKey("playername"), "Lily");
    EXPECT_FALSE(s->getBoolForKey("sound", true));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("key \"availablechips\" has a value that cannot be read"), std::string::npos)
        << logLines[0];
    // The unreadable value stays in the copy set aside, so it can still be looked up by hand.
    EXPECT_NE(readFile(path + ".corrupt").find("availablechips\tlots"), std::string::npos);
    // The store is rewritten during the load, before any set call. The bad line is left out and
    // the closing count drops from 5 to 4.
    EXPECT_EQ(readFile(path),
              "gridlark-settings 1\nb\tappInstalled\ttrue\ni\tplayedgame\t12\ns\tplayername\tLily\n"
              "b\tsound\tfalse\nend\t4\n");
}

TEST_F(UserDefaultTest, ASecondCorruptFileNeverOverwritesTheFirst) {
    const std::string path = UserDefault::getFilePath();
    writeFile(path, "first");
    UserDefault::getInstance();
    // Replaces the file while the first store is still in memory. Dropping that store in reopen
    // must not save it again, or "second" would be overwritten before it is read.
    writeFile(path, "second");
    reopen();
    EXPECT_EQ(readFile(path + ".corrupt"), "first");
    // With .corrupt taken, the next copy gets the ending -2, and each of the two loads adds its
    // own log line.
    EXPECT_EQ(readFile(path + ".corrupt-2"), "second");
    EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(UserDefaultTest, AnUnreadableStoreIsSetAsideToo) {
    const std::string path = UserDefault::getFilePath();
    // A folder at this path cannot be read as a file, even by a user with full rights. It is moved
    // aside whole, which frees the path for the write below.
    ASSERT_TRUE(engine::FileUtils::createDirectory(path));  // a folder where the file should be
    EXPECT_TRUE(UserDefault::getInstance()->entries().empty());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_TRUE(engine::FileUtils::isDirectoryExist(path + ".corrupt"));
    UserDefault::getInstance()->setBoolForKey("sound", true);
    EXPECT_TRUE(reopen()->getBoolForKey("sound"));
}

// The writer child is killed mid-run; every write whose set call had returned must be there.
TEST_F(UserDefaultTest, SurvivesSigkillInTheMiddleOfThousandsOfWrites) {
    constexpr int kWrites = 3000, kKillAfter = 1200;
    commontest::ChildProcess writer(SETTINGS_WRITER, {dir.path(), std::to_string(kWrites)});
    ASSERT_TRUE(writer.started());

    // It prints the number of each write whose set call has returned.
    int lastReturned = -1;
    std::string pending;
    const auto deadline = commontest::Clock::now() + std::chrono::seconds(30);
    while (lastReturned < kKillAfter - 1 && commontest::Clock::now() < deadline &&
           writer.pump(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - commontest::Clock::now()))) {
        pending += writer.takeOutput();
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            lastReturned = std::stoi(pending.substr(0, nl));
            pending.erase(0, nl + 1);
        }
    }
    const int status = writer.kill();
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer finished before it was killed";
    ASSERT_GE(lastReturned, kKillAfter - 1);

    auto* s = reopen();
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    int last = s->getIntegerForKey("last", -1);
    EXPECT_GE(last, lastReturned);
    for (int i = 0; i <= last; ++i) {
        std::string key = "key" + std::to_string(i);
        switch (i % 3) {
            case 0: ASSERT_EQ(s->getIntegerForKey(key, -1), i) << key; break;
            case 1: ASSERT_EQ(s->getStringForKey(key), "value\t" + std::to_string(i)) << key; break;
            default: ASSERT_EQ(s->getBoolForKey(key, i % 2 != 0), i % 2 == 0) << key; break;
        }
    }
    // At most the write in flight when the kill came is there beyond "last".
    EXPECT_FALSE(s->hasKey("key" + std::to_string(last + 2)));
}

}  // namespace
