#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

extern char** environ;

using engine::UserDefault;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefault::setDataFolder(dir.path());
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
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
    EXPECT_EQ(s->getIntegerForKey("x", 7), 7);
    EXPECT_TRUE(logLines.empty());
}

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
    auto* s = reopen();
    c.check(s);
    auto entries = s->entries();
    ASSERT_EQ(entries.size(), 1u) << c.id;
    EXPECT_EQ(entries[0].key, "k") << c.id;
    EXPECT_EQ(entries[0].kind, c.kind) << c.id;
    EXPECT_EQ(entries[0].value, c.fileText) << c.id;
    EXPECT_TRUE(logLines.empty()) << c.id;
}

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
                     EXPECT_EQ(s->getStringForKey("k"), "Sorry! You have skipped two or \n more\tturn\\\r");
                 },
                 UserDefault::Kind::String, "Sorry! You have skipped two or \\n more\\tturn\\\\\\r"},
        KindCase{"utf-8", [](UserDefault* s) { s->setStringForKey("k", "Jos\xc3\xa9 \xe2\x9c\x93"); },
                 [](UserDefault* s) { EXPECT_EQ(s->getStringForKey("k"), "Jos\xc3\xa9 \xe2\x9c\x93"); },
                 UserDefault::Kind::String, "Jos\xc3\xa9 \xe2\x9c\x93"}),
    [](const auto& info) {
        std::string n = info.param.id;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(UserDefaultTest, KeysWithSeparatorsRoundTrip) {
    const std::string key = "a\tb\nc\\d";
    UserDefault::getInstance()->setStringForKey(key, "v");
    EXPECT_EQ(reopen()->getStringForKey(key), "v");
}

TEST_F(UserDefaultTest, ReadingAnotherKindGivesTheDefault) {
    auto* s = UserDefault::getInstance();
    s->setStringForKey("tag", "166");
    EXPECT_EQ(s->getIntegerForKey("tag", -1), -1);
    EXPECT_FALSE(s->getBoolForKey("tag"));
    s->setIntegerForKey("tag", 168);  // a new kind replaces the old one
    EXPECT_EQ(reopen()->getIntegerForKey("tag"), 168);
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("tag", "none"), "none");
}

TEST_F(UserDefaultTest, EveryWriteIsOnDiskWhenItReturns) {
    auto* s = UserDefault::getInstance();
    s->setIntegerForKey("availablechips", 50000);
    s->setBoolForKey("sound", true);
    s->deleteValueForKey("sound");
    // Another reader of the folder sees the writes without any flush.
    std::string text = readFile(UserDefault::getFilePath());
    EXPECT_EQ(text, "gridlark-settings 1\ni\tavailablechips\t50000\nend\t1\n");
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(UserDefault::getFilePath() + ".tmp"));
}

TEST_F(UserDefaultTest, CreatesAMissingDataFolder) {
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

    std::remove(dir.file("blocker").c_str());
    s->flush();
    EXPECT_EQ(reopen()->getIntegerForKey("availablechips"), 50000);
}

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

struct CorruptCase {
    const char* id;
    const char* text;
};

class CorruptStore : public UserDefaultTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptStore, IsSetAsideReportedOnceAndTheStoreStartsEmpty) {
    const std::string path = UserDefault::getFilePath();
    writeFile(path, GetParam().text);
    auto* s = UserDefault::getInstance();
    EXPECT_TRUE(s->entries().empty());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("kept as " + path + ".corrupt"), std::string::npos) << logLines[0];
    EXPECT_EQ(readFile(path + ".corrupt"), GetParam().text);
    s->setIntegerForKey("playedgame", 1);
    EXPECT_EQ(reopen()->getIntegerForKey("playedgame"), 1);
    EXPECT_EQ(logLines.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptStore,
    ::testing::Values(CorruptCase{"garbage", "\x89PNG\r\n\x1a\n"},
                      CorruptCase{"empty", ""},
                      CorruptCase{"no closing line", "gridlark-settings 1\ni\ta\t1\n"},
                      CorruptCase{"cut mid line", "gridlark-settings 1\ni\ta\t1\nend\t1"},
                      CorruptCase{"wrong count", "gridlark-settings 1\ni\ta\t1\nend\t2\n"},
                      CorruptCase{"bad int", "gridlark-settings 1\ni\ta\t1x\nend\t1\n"},
                      CorruptCase{"int overflow", "gridlark-settings 1\ni\ta\t2147483648\nend\t1\n"},
                      CorruptCase{"bad bool", "gridlark-settings 1\nb\ta\tyes\nend\t1\n"},
                      CorruptCase{"bad escape", "gridlark-settings 1\ns\ta\tx\\q\nend\t1\n"},
                      CorruptCase{"unknown kind", "gridlark-settings 1\nz\ta\t1\nend\t1\n"},
                      CorruptCase{"duplicate key", "gridlark-settings 1\ni\ta\t1\ni\ta\t2\nend\t2\n"},
                      CorruptCase{"text after end", "gridlark-settings 1\nend\t0\ni\ta\t1\n"}),
    [](const auto& info) {
        std::string n = info.param.id;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(UserDefaultTest, ASecondCorruptFileNeverOverwritesTheFirst) {
    const std::string path = UserDefault::getFilePath();
    writeFile(path, "first");
    UserDefault::getInstance();
    writeFile(path, "second");
    reopen();
    EXPECT_EQ(readFile(path + ".corrupt"), "first");
    EXPECT_EQ(readFile(path + ".corrupt-2"), "second");
    EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(UserDefaultTest, AnUnreadableStoreIsSetAsideToo) {
    const std::string path = UserDefault::getFilePath();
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
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string count = std::to_string(kWrites);
    std::string folder = dir.path();
    char* argv[] = {const_cast<char*>(SETTINGS_WRITER), folder.data(), count.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, SETTINGS_WRITER, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);

    int lastReturned = -1;
    std::string pending;
    char buf[4096];
    while (lastReturned < kKillAfter - 1) {
        ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            lastReturned = std::stoi(pending.substr(0, nl));
            pending.erase(0, nl + 1);
        }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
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
