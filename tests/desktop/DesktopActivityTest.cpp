// The desktop's "Java" methods, called through the engine's registry the way the app calls them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kit/SettingsKeys.h"
#include "kit/ActivityStandIn.h"
#include "engine/FileUtils.h"
#include "engine/JniHelper.h"
#include "engine/UserDefault.h"

namespace fs = std::filesystem;
using engine::JniHelper;
namespace activity = gridlark::activity;

namespace {

const std::string kArg = "(Ljava/lang/String;)V";  // the fixed text the app passes

// Gives each test its own data folder and a newly filled method registry. The registry, the engine
// singletons and the notification flag outlive a test object, so TearDown has to put them back.
class DesktopActivity : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "gridlark-activity-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so the buffer must be writable and
        // holds the real path only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine::UserDefault::setDataFolder(dir_.string());
        activity::registerMethods();
    }
    void TearDown() override {
        JniHelper::unregisterAllMethods();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        // Without this reset, a test that set the flag and stopped early would make the next one
        // look launched from a notification.
        activity::setOpenedFromNotification(false);
        fs::remove_all(dir_);
    }
    // A file that cannot be opened reads as an empty string, so a missing file shows up as a
    // failed comparison.
    static std::string read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string callString(const char* cls, const char* name) {
        return JniHelper::callStaticStringMethod(cls, name, kArg);
    }
    fs::path dir_;
};

TEST_F(DesktopActivity, VersionNameIsTheBuildVersion) {
    EXPECT_EQ(callString(activity::kMainActivityClass, "getCurrentVersionName"), "1.0.0");
}

TEST_F(DesktopActivity, DeviceTokenIsMadeOnceAndKept) {
    // Here openURL is the call that returns the device token: 32 lowercase hex digits, stored in
    // the data folder with a line end after them.
    std::string first = callString(activity::kEngineActivityClass, "openURL");
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(callString(activity::kEngineActivityClass, "openURL"), first);
    EXPECT_EQ(read(dir_ / activity::kDeviceTokenFile), first + "\n");
    // The temporary stream truncates the file and closes it at the end of the statement, so the
    // text is on disk before the next call.
    std::ofstream(dir_ / activity::kDeviceTokenFile) << "not a token\n";  // a damaged file gets a fresh token
    std::string fresh = callString(activity::kEngineActivityClass, "openURL");
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, "not a token");
}

TEST_F(DesktopActivity, CreateAppDirGivesAFolderEndingWithASeparator) {
    std::string made = callString(activity::kMainActivityClass, "createAppDir");
    EXPECT_EQ(made, dir_.string() + "/share/");
    EXPECT_TRUE(fs::is_directory(made));
}

// Reading the flag also clears it, so the second call after one launch answers false.
TEST_F(DesktopActivity, OpenThroughNotificationIsTrueOnceAfterSuchALaunch) {
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod(activity::kMainActivityClass, "openThroughNotification", kArg));
    activity::setOpenedFromNotification(true);
    EXPECT_TRUE(JniHelper::callStaticBooleanMethod(activity::kMainActivityClass, "openThroughNotification", kArg));
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod(activity::kMainActivityClass, "openThroughNotification", kArg));
}

TEST_F(DesktopActivity, ConnectionIsFastUnlessTheSettingSaysOtherwise) {
    EXPECT_TRUE(JniHelper::callStaticBooleanMethod(activity::kMainActivityClass, "isConnectionTypeFast"));
    engine::UserDefault::getInstance()->setBoolForKey(SettingsKeys::connectionfast.name, false);
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod(activity::kMainActivityClass, "isConnectionTypeFast"));
}

TEST_F(DesktopActivity, ALocalNotificationIsRecordedInTheDataFolder) {
    engine::JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, activity::kMainActivityClass, "showLocalNotification",
                                               "(Ljava/lang/String;II)V"));
    // The file puts the two numbers before the text. A line break in the text is written as a
    // backslash and an n, which keeps each notification on one line, and the second call adds to
    // the file instead of replacing it.
    info.callStaticVoidMethod(std::string("Today, You won 25000 free chips."), 5, 1);
    info.callStaticVoidMethod(std::string("two\nlines"), 7, 2);
    EXPECT_EQ(read(dir_ / activity::kNotificationFile), "5 1 Today, You won 25000 free chips.\n7 2 two\\nlines\n");
}

}  // namespace
