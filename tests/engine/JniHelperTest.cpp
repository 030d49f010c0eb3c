/*
 * Checks how static Java calls find their target when C++ functions are registered in its place. A
 * handler is stored under class name, method name and signature; a call builds its signature from
 * the C++ argument types and its own return kind, then looks for that triple. With no match the
 * caller gets an empty string or false, and the log gets one line. The fixture collects those
 * lines, so each test can check both the answer and the silence or complaint that goes with it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/JniHelper.h"
#include "engine/Log.h"

using engine::JniArgs;
using engine::JniHelper;
using engine::JniMethodInfo;

namespace {

constexpr const char* kActivity = "org/gridlark/app/AppActivity";
// Passed below as an ordinary string argument. Although it looks like a signature, its text has no
// part in the lookup: as a const char* it adds Ljava/lang/String; to the signature that is built.
constexpr const char* kArg = "(Ljava/lang/String;)V";

class JniHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    // The handlers sit in static storage that outlives a test, so one left behind could answer a
    // call that a later test expects to fail. The sink captures this fixture and has to be
    // replaced before the fixture is destroyed.
    void TearDown() override {
        engine::setLogSink({});
        JniHelper::unregisterAllMethods();
    }
    std::vector<std::string> logLines;
};

TEST_F(JniHelperTest, SignaturesFollowTheArgumentTypes) {
    EXPECT_EQ(JniHelper::signature<>("Z"), "()Z");
    EXPECT_EQ(JniHelper::signature<const char*>("Ljava/lang/String;"), "(Ljava/lang/String;)Ljava/lang/String;");
    // The template list holds the argument types and the string holds the return type. Here
    // std::string, int, int and "V" give (Ljava/lang/String;II)V, the same string form that const
    // char* gets above.
    EXPECT_EQ((JniHelper::signature<std::string, int, int>("V")), "(Ljava/lang/String;II)V");
    EXPECT_EQ((JniHelper::signature<bool, float, double, long long>("V")), "(ZFDJ)V");
}

// A missing method gives the empty answer and one log line naming it.
TEST_F(JniHelperTest, MissingMethodsGiveEmptyAnswersAndLogTheError) {
    struct Case {
        const char* id;
        std::function<bool()> callIsEmpty;
        const char* logged;
    };
    const Case cases[] = {
        {"string", [] { return JniHelper::callStaticStringMethod(kActivity, "getCurrentVersionName", kArg).empty(); },
         "getCurrentVersionName with signature (Ljava/lang/String;)Ljava/lang/String;"},
        {"boolean", [] { return !JniHelper::callStaticBooleanMethod(kActivity, "openThroughNotification", kArg); },
         "openThroughNotification with signature (Ljava/lang/String;)Z"},
        {"no arguments", [] { return !JniHelper::callStaticBooleanMethod(kActivity, "isConnectionTypeFast"); },
         "isConnectionTypeFast with signature ()Z"},
        {"void", [] {
             // A void call has no answer to inspect, so this case returns true and rests on the
             // log check alone. The std::string and two ints must appear in the log as
             // (Ljava/lang/String;II)V.
             JniHelper::callStaticVoidMethod(kActivity, "showLocalNotification", std::string("t"), 5, 1);
             return true;
         },
         "showLocalNotification with signature (Ljava/lang/String;II)V"},
        {"lookup", [] {
             JniMethodInfo info;
             return !JniHelper::getStaticMethodInfo(info, kActivity, "isConnectionTypeFast", "()Z");
         },
         "isConnectionTypeFast with signature ()Z"},
    };
    for (const Case& c : cases) {
        // Each case must add one line of its own, so the lines of the case before are dropped
        // first.
        logLines.clear();
        EXPECT_TRUE(c.callIsEmpty()) << c.id;
        ASSERT_EQ(logLines.size(), 1u) << c.id;
        EXPECT_NE(logLines[0].find(c.logged), std::string::npos) << c.id << ": " << logLines[0];
    }
}

TEST_F(JniHelperTest, RegisteredMethodsReceiveTheArgumentsAndAnswer) {
    std::vector<std::string> seen;
    JniHelper::registerStaticStringMethod(kActivity, "getCurrentVersionName", "(Ljava/lang/String;)Ljava/lang/String;",
                                          [&](const JniArgs& a) {
                                              seen.push_back(std::get<std::string>(a.at(0)));
                                              return std::string("1.0.3");
                                          });
    JniHelper::registerStaticBooleanMethod(kActivity, "isConnectionTypeFast", "()Z", [](const JniArgs& a) {
        return a.empty();
    });
    JniHelper::registerStaticVoidMethod(kActivity, "showLocalNotification", "(Ljava/lang/String;II)V",
                                        [&](const JniArgs& a) {
                                            seen.push_back(std::get<std::string>(a.at(0)) + " " +
                                                           std::to_string(std::get<int>(a.at(1))) + " " +
                                                           std::to_string(std::get<int>(a.at(2))));
                                        });
    EXPECT_EQ(JniHelper::callStaticStringMethod(kActivity, "getCurrentVersionName", kArg), "1.0.3");
    EXPECT_TRUE(JniHelper::callStaticBooleanMethod(kActivity, "isConnectionTypeFast"));

    // A lookup fills info, and the call can then be made through it without naming the class or
    // method again. The handler joins its three arguments, so "...chips.", 5 and 1 arrive as
    // "...chips. 5 1".
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kActivity, "showLocalNotification", "(Ljava/lang/String;II)V"));
    info.callStaticVoidMethod(std::string("Today, You won 25000 free chips."), 5, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{kArg, "Today, You won 25000 free chips. 5 1"}));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(JniHelperTest, TheSignatureIsPartOfTheMethodsIdentity) {
    JniHelper::registerStaticBooleanMethod(kActivity, "createAppDir", "(Ljava/lang/String;)Z",
                                           [](const JniArgs&) { return true; });
    // The registered handler returns Z, but this call asks for a string and so looks for a
    // different signature. The next call has the right signature and the wrong class. Both miss,
    // which makes two log lines.
    EXPECT_EQ(JniHelper::callStaticStringMethod(kActivity, "createAppDir", kArg), "");
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod("org/other/Activity", "createAppDir", kArg));
    EXPECT_EQ(logLines.size(), 2u);
}

}  // namespace
