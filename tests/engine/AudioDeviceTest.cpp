#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

using engine::AudioEngine;
using engine::Device;

namespace {

// Turns each backend call into one line of text. The list belongs to the test, because the backend
// itself is moved into the engine and can no longer be reached from there. std::to_string prints
// floats with six decimals, which is why the expected lines read 1.500000 and not 1.5.
struct FakeBackend : engine::AudioBackend {
    std::vector<std::string>* calls;
    explicit FakeBackend(std::vector<std::string>* c) : calls(c) {}
    void preload(const std::string& path) override { calls->push_back("preload " + path); }
    void play(int id, const std::string& path, bool loop, float pitch, float pan, float gain) override {
        calls->push_back("play " + std::to_string(id) + " " + path + (loop ? " loop " : " once ") +
                         std::to_string(pitch) + " " + std::to_string(pan) + " " + std::to_string(gain));
    }
    void stop(int id) override { calls->push_back("stop " + std::to_string(id)); }
    void stopAll() override { calls->push_back("stopAll"); }
};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The effect has to resolve to an existing file before it can play. The tests check lookup
        // and forwarding, so a few bytes of content are enough.
        std::ofstream(sounds.file("button-sound.wav")) << "RIFF";
        engine::FileUtils::getInstance()->setSearchPaths({sounds.path()});
        engine::setLogSink([this](const std::string& l) { logLines.push_back(l); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed before the fixture goes away.
        // Destroying both singletons gives the next test a fresh play record and fresh search
        // paths.
        engine::setLogSink({});
        AudioEngine::destroyInstance();
        engine::FileUtils::destroyInstance();
    }
    TempFolder sounds;
    std::vector<std::string> logLines;
};

TEST_F(AudioTest, PlaysAreRecordedAndForwardedToTheBackend) {
    std::vector<std::string> calls;
    auto* audio = AudioEngine::getInstance();
    audio->setBackend(std::make_unique<FakeBackend>(&calls));
    audio->preloadEffect("button-sound.wav");
    int a = audio->playEffect("button-sound.wav", false, 1.0f, 0.0f, 1.0f);
    int b = audio->playEffect("button-sound.wav", true, 1.5f, -1.0f, 0.5f);
    EXPECT_NE(a, b);
    audio->stopEffect(a);
    audio->stopAllEffects();
    // The backend receives the resolved full path, while the play record below keeps the name as
    // the caller passed it.
    const std::string path = sounds.file("button-sound.wav");
    EXPECT_EQ(calls, (std::vector<std::string>{"preload " + path,
                                               "play " + std::to_string(a) + " " + path + " once 1.000000 0.000000 1.000000",
                                               "play " + std::to_string(b) + " " + path + " loop 1.500000 -1.000000 0.500000",
                                               "stop " + std::to_string(a), "stopAll"}));
    ASSERT_EQ(audio->getPlays().size(), 2u);
    EXPECT_EQ(audio->getPlays()[1].file, "button-sound.wav");
    EXPECT_TRUE(audio->getPlays()[1].loop);
    // The second effect was not stopped by its id, so this flag comes from stopAllEffects marking
    // the recorded plays.
    EXPECT_TRUE(audio->getPlays()[1].stopped);
}

TEST_F(AudioTest, AMissingFilePlaysNothingAndSaysSo) {
    auto* audio = AudioEngine::getInstance();
    // A failed lookup returns the invalid id, adds no play record and writes exactly one log line.
    EXPECT_EQ(audio->playEffect("winner.wav"), AudioEngine::kInvalidId);
    EXPECT_TRUE(audio->getPlays().empty());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0], "AudioEngine: no sound file winner.wav");
}

TEST_F(AudioTest, TheRecordKeepsOnlyTheMostRecentPlays) {
    auto* audio = AudioEngine::getInstance();
    int last = 0;
    // Ten plays more than the limit push out the oldest entries. The size stays at the limit and
    // the newest play is at the back.
    for (size_t i = 0; i < AudioEngine::kMaxRecorded + 10; ++i) last = audio->playEffect("button-sound.wav");
    EXPECT_EQ(audio->getPlays().size(), AudioEngine::kMaxRecorded);
    EXPECT_EQ(audio->getPlays().back().id, last);
}

TEST(DeviceTest, CallsAreRecordedAndPassedToTheHooks) {
    // Hooks and record are static, so the test starts from a known state whatever ran before it.
    Device::reset();
    std::vector<std::string> calls;
    // The hooks are given by position: vibration, keep screen on, open URL. They capture the local
    // list by reference, so they must be dropped by a reset before this test returns.
    Device::setHooks({[&](float s) { calls.push_back("vibrate " + std::to_string(s)); },
                      [&](bool on) { calls.push_back(on ? "screen on" : "screen may sleep"); },
                      [&](const std::string& url) {
                          calls.push_back("open " + url);
                          return true;
                      }});
    Device::vibrate(0.5f);
    Device::setKeepScreenOn(true);
    EXPECT_TRUE(Device::openURL("market://details?id=org.gridlark"));
    EXPECT_TRUE(Device::getRecord().keepScreenOn);
    Device::setKeepScreenOn(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"vibrate 0.500000", "screen on", "open market://details?id=org.gridlark",
                                               "screen may sleep"}));
    EXPECT_EQ(Device::getRecord().vibrations, (std::deque<float>{0.5f}));
    EXPECT_FALSE(Device::getRecord().keepScreenOn);
    // Reset clears the hooks as well as the record. The next openURL therefore returns false, and
    // the record then holds one URL instead of two.
    Device::reset();
    EXPECT_FALSE(Device::openURL("https://example.org/")) << "no hook: nothing opened it";
    EXPECT_EQ(Device::getRecord().openedURLs.size(), 1u);
    Device::reset();
}

// Logs the start-up callbacks in the order they arrive; launchResult lets a test refuse the
// launch.
struct RecordingApp : engine::Application {
    std::vector<std::string> calls;
    bool launchResult = true;
    void initGLContextAttrs() override { calls.push_back("attrs"); }
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        return launchResult;
    }
};

TEST(ApplicationTest, RunAsksForAttributesThenLaunchesThenRunsTheLoop) {
    RecordingApp app;
    // Constructing an application is enough to make it the current instance.
    EXPECT_EQ(engine::Application::getInstance(), &app);
    app.setRunLoop([&] {
        app.calls.push_back("loop");
        return 7;
    });
    // The value returned by the run loop becomes the result of run().
    EXPECT_EQ(app.run(), 7);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launch", "loop"}));
}

TEST(ApplicationTest, ARefusedLaunchSkipsTheLoop) {
    // Discards whatever is logged while the launch is refused.
    engine::setLogSink([](const std::string&) {});
    {
        // The inner scope destroys the application, so the check after it can see the instance
        // pointer go back to null.
        RecordingApp app;
        app.launchResult = false;
        app.setRunLoop([&] {
            app.calls.push_back("loop");
            return 0;
        });
        // A refused launch makes run() return 1 without entering the loop, which would have
        // returned 0.
        EXPECT_EQ(app.run(), 1);
        EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launch"}));
    }
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    engine::setLogSink({});
}

}  // namespace
