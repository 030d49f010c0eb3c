// A fresh engine per test at 960 x 640 pixels over a 480 x 320 design, a scratch folder for
// pictures the test makes itself, and a captured log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/BitmapFont.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

class RenderTest : public ::testing::Test {
protected:
    // The old director is destroyed first, so a test starts with no scene or view settings from
    // the one before. The log sink goes in last, so logLines holds nothing that was logged during
    // the set-up itself.
    void SetUp() override {
        engine::Director::destroyInstance();
        director = engine::Director::getInstance();
        // 960 / 480 and 640 / 320 are both 2, so one design point is two pixels on either axis;
        // the pixel tests build their coordinates on that.
        director->getOpenGLView()->setFrameSize(960, 640);
        director->getOpenGLView()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FIXED_HEIGHT);
        scene = engine::Scene::create();
        director->runWithScene(scene);
        // The test name and process id keep test processes that run side by side out of each
        // other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("gridlark-render-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    // The sink holds a pointer to this fixture, so it must be gone before the fixture is. Emptying
    // the caches keeps a later test from finding this one's pictures, and the error_code form of
    // remove_all reports a failed delete without throwing.
    void TearDown() override {
        engine::setLogSink({});
        engine::Director::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::BitmapFont::clearCache();
        engine::TextureCache::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Writes a w x h PNG of one colour (straight RGBA) and returns its full path.
    std::string writePng(const std::string& name, int w, int h, engine::Color4B c) {
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
        engine::Image image;
        EXPECT_TRUE(image.initWithRawData(px.data(), w, h));
        std::string path = (dir / name).string();
        EXPECT_TRUE(image.saveToFile(path, false));
        return path;
    }

    // The length comes from the string, not from a terminator, and binary mode keeps the bytes as
    // given, so this can also write broken picture files.
    std::string writeText(const std::string& name, const std::string& text) {
        std::string path = (dir / name).string();
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return path;
    }

    // Searches what was captured since SetUp, or since the test last cleared logLines.
    bool logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // Runs whole steps only, rounded to the nearest count: 0.32 s at 0.1 s gives int(3.2 + 0.5) =
    // 3 steps, that is 0.3 s of engine time.
    void step(float seconds, float dt = 0.1f) {
        int n = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < n; ++i) director->mainLoop(dt);
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    std::filesystem::path dir;
    std::vector<std::string> logLines;
};
