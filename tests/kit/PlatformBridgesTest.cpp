#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitFixture.h"
#include "LoopbackListener.h"
#include "PictureServer.h"
#include "kit/InternetProbe.h"
#include "kit/JavaCalls.h"
#include "kit/LocalNotification.h"
#include "kit/NetworkRechablity.h"
#include "kit/StorageWrapper.h"
#include "kit/Utilities.h"
#include "engine/JniHelper.h"
#include "engine/Log.h"

namespace {

using engine::JniArgs;
using engine::JniHelper;

class PlatformBridgesTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        JniHelper::unregisterAllMethods();
        KitTest::TearDown();
    }
    bool logged(const std::string& text) const {
        for (const std::string& line : logLines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // A string method of the app activity answering from a list, one answer per call.
    void registerAnswers(const char* cls, const char* method, std::vector<std::string> answers) {
        JniHelper::registerStaticStringMethod(cls, method, "(Ljava/lang/String;)Ljava/lang/String;",
                                              [this, answers](const JniArgs& args) {
                                                  arguments.push_back(std::get<std::string>(args.at(0)));
                                                  size_t i = arguments.size() - 1;
                                                  return i < answers.size() ? answers[i] : std::string("?");
                                              });
    }
    void setProbeUrl(const std::string& url) {
        StorageWrapper store;
        store.setshareInstance();
        store.set(SettingsKeys::internetprobeurl, url);
    }
    std::vector<std::string> logLines;
    std::vector<std::string> arguments;
};

// With no activity methods at all, every call gives the empty answer and the look-up is logged.
TEST_F(PlatformBridgesTest, MissingMethodsGiveEmptyAnswersAndALogLine) {
    EXPECT_EQ(JavaCalls::getCurrentVersionName(), "");
    EXPECT_TRUE(logged("getCurrentVersionName"));
    EXPECT_EQ(JavaCalls::createAppDir(), "");
    EXPECT_TRUE(logged("createAppDir"));
    EXPECT_EQ(JavaCalls::getDeviceToken(), "");
    EXPECT_TRUE(logged("openURL"));
    EXPECT_FALSE(JavaCalls::openThroughNotification());
    EXPECT_TRUE(logged("openThroughNotification"));
    EXPECT_FALSE(JavaCalls::isConnectionTypeFast().has_value());
    EXPECT_TRUE(logged("isConnectionTypeFast"));
    LocalNotification::show("Today, You won 25000 free chips.", 5, 1);
    EXPECT_TRUE(logged("showLocalNotification"));
}

struct StringMethodCase {
    const char* id;
    const char* className;
    const char* method;
    std::string (*call)();
};

const StringMethodCase kStringMethods[] = {
    {"version", JavaCalls::kAppActivityClass, "getCurrentVersionName", JavaCalls::getCurrentVersionName},
    {"share folder", JavaCalls::kAppActivityClass, "createAppDir", JavaCalls::createAppDir},
    {"device token", JavaCalls::kEngineActivityClass, "openURL", JavaCalls::getDeviceToken},
};

TEST_F(PlatformBridgesTest, StringMethodsAreAskedTwiceAndTheSecondAnswerKept) {
    for (const StringMethodCase& c : kStringMethods) {
        arguments.clear();
        registerAnswers(c.className, c.method, {"first", "second"});
        EXPECT_EQ(c.call(), "second") << c.id;
        EXPECT_EQ(arguments, (std::vector<std::string>{"(Ljava/lang/String;)V", "(Ljava/lang/String;)V"})) << c.id;
    }
}

TEST_F(PlatformBridgesTest, AnEmptyFirstAnswerIsNotAskedAgain) {
    for (const StringMethodCase& c : kStringMethods) {
        arguments.clear();
        registerAnswers(c.className, c.method, {"", "late"});
        EXPECT_EQ(c.call(), "") << c.id;
        EXPECT_EQ(arguments.size(), 1u) << c.id;
    }
}

TEST_F(PlatformBridgesTest, BooleanMethodsPassTheirAnswerThrough) {
    for (bool answer : {true, false}) {
        JniHelper::registerStaticBooleanMethod(JavaCalls::kAppActivityClass, "openThroughNotification",
                                               "(Ljava/lang/String;)Z",
                                               [answer](const JniArgs&) { return answer; });
        JniHelper::registerStaticBooleanMethod(JavaCalls::kAppActivityClass, "isConnectionTypeFast", "()Z",
                                               [answer](const JniArgs& args) { return args.empty() && answer; });
        EXPECT_EQ(JavaCalls::openThroughNotification(), answer);
        EXPECT_EQ(JavaCalls::isConnectionTypeFast(), std::optional<bool>(answer));
    }
}

TEST_F(PlatformBridgesTest, LocalNotificationPassesTextAndIntegers) {
    std::string text;
    int a = 0, b = 0;
    JniHelper::registerStaticVoidMethod(JavaCalls::kAppActivityClass, "showLocalNotification",
                                        "(Ljava/lang/String;II)V", [&](const JniArgs& args) {
                                            text = std::get<std::string>(args.at(0));
                                            a = std::get<int>(args.at(1));
                                            b = std::get<int>(args.at(2));
                                        });
    LocalNotification::show("Today, You won 25000 free chips.", 5, 1);
    EXPECT_EQ(text, "Today, You won 25000 free chips.");
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 1);
}

struct Recorder : NetworkRechablityListener {
    std::vector<bool> answers;
    void onInternetReachable(bool reachable) override { answers.push_back(reachable); }
};

TEST_F(PlatformBridgesTest, ProbeAddressIsASettingWithADefault) {
    EXPECT_EQ(internetProbeUrl(), kDefaultInternetProbeUrl);
    setProbeUrl("http://127.0.0.1:9/x");
    EXPECT_EQ(internetProbeUrl(), "http://127.0.0.1:9/x");
}

TEST_F(PlatformBridgesTest, ReachabilityReportsToTheListener) {
    PictureServer server;
    ASSERT_TRUE(server.started());
    server.serve("/ping", 204, "");
    Recorder recorder;
    NetworkRechablity probe;
    probe.setCNetworkRechablityListener(&recorder);

    setProbeUrl(server.url("/ping"));
    probe.checkforinternet();
    EXPECT_TRUE(Utilities::isInternetConnected());

    commontest::RefusingPort closed;
    setProbeUrl(closed.url("/ping"));
    probe.checkforinternet();
    EXPECT_FALSE(Utilities::isInternetConnected());

    EXPECT_EQ(recorder.answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(server.requests("/ping"), 2);
}

TEST_F(PlatformBridgesTest, ReachabilityWithoutAListenerStillProbes) {
    PictureServer server;
    ASSERT_TRUE(server.started());
    server.serve("/ping", 204, "");
    setProbeUrl(server.url("/ping"));
    NetworkRechablity probe;
    probe.checkforinternet();
    EXPECT_EQ(server.requests("/ping"), 1);
}

TEST_F(PlatformBridgesTest, OnlyWebAddressesAreProbed) {
    EXPECT_EQ(probeInternet("file:///etc/hostname"), ProbeResult::Unreachable);
    EXPECT_EQ(probeInternet("not a url"), ProbeResult::Unreachable);
}

TEST_F(PlatformBridgesTest, ASilentServerIsGivenUpAtTheTotalTimeout) {
    PictureServer server;
    ASSERT_TRUE(server.started());
    ProbeTimeouts timeouts;
    timeouts.totalMs = 200;
    EXPECT_EQ(probeInternet(server.url("/silent"), timeouts), ProbeResult::Unreachable);
}

}  // namespace
