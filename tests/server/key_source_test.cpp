// Where a secret comes from: a key file that gives no key stops the start instead of quietly
// giving the empty key (which would let anyone in), and the message never shows the key.
#include "server/key_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

namespace fs = std::filesystem;
using gridlark::server::loadKey;

namespace {

constexpr const char* kEnv = "GRIDLARK_KEY_SOURCE_TEST_KEY";

// Each test starts with a usable key in the environment, so a file case that wrongly fell back on
// it would get "from-the-environment" and be noticed.
class KeySourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep the directory apart from those of other tests and of
        // runs going on at the same time, since TearDown deletes it with everything in it.
        dir_ = fs::temp_directory_path() / ("gridlark-key-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        ::setenv(kEnv, "from-the-environment", 1);
    }
    void TearDown() override {
        ::unsetenv(kEnv);
        fs::remove_all(dir_);
    }
    // Puts a file in the test's directory and returns its path. The temporary stream closes at the
    // end of its statement, so the bytes are on file before the caller uses the path. Binary mode
    // keeps "\r\n" as given, and an older file of that name is replaced.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    fs::path dir_;
};

TEST_F(KeySourceTest, AFileWithAKeyGivesItWithoutItsLineEnd) {
    // The last text shows that a run of line ends goes, not just one.
    for (const char* text : {"s3cret", "s3cret\n", "s3cret\r\n", "s3cret\n\n"}) {
        std::string error;
        std::optional<std::string> key = loadKey(write("key", text), kEnv, "API key", error);
        ASSERT_TRUE(key) << error;
        EXPECT_EQ(*key, "s3cret");
        EXPECT_EQ(error, "");
    }
}

TEST_F(KeySourceTest, AFileThatGivesNoKeyIsAnErrorNamingTheFile) {
    // The blank file holds three bytes, but nothing is left once its line ends are taken off, so
    // it must fail just as the file of no bytes does.
    struct Case {
        const char* id;
        std::string path;
        const char* says;
    } cases[] = {
        {"a directory", dir_.string(), "is a directory"},
        {"an empty file", write("empty", ""), "is empty"},
        {"only line ends", write("blank", "\n\r\n"), "is empty"},
        {"a missing file", (dir_ / "missing").string(), "cannot read"},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<std::string> key = loadKey(c.path, kEnv, "API key", error);
        EXPECT_FALSE(key) << c.id << ": the environment's key must not stand in for a bad file";
        EXPECT_NE(error.find(c.says), std::string::npos) << c.id << ": " << error;
        EXPECT_NE(error.find("API key file " + c.path), std::string::npos) << c.id << ": " << error;
    }
}

TEST_F(KeySourceTest, WithoutAFileTheEnvironmentGivesTheKey) {
    std::string error;
    EXPECT_EQ(loadKey(std::nullopt, kEnv, "secret", error), "from-the-environment");
    ::setenv(kEnv, "", 1);
    // Having no key configured is not a failure: the result is empty and so is the error, unlike
    // the file cases above, which fill it.
    EXPECT_EQ(loadKey(std::nullopt, kEnv, "secret", error), std::nullopt) << "an empty variable means none";
    EXPECT_EQ(error, "");
}

}  // namespace
