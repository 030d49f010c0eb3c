// A fresh engine for the UI-kit tests: a 480 x 320 design screen with a running scene, a
// temporary data folder for the settings, and a temporary asset folder (searched first) into
// which tests write the small pictures they need.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "SettingsFixture.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Image.h"
#include "engine/Layer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

class KitTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        assets = dir + "/assets/";
        std::filesystem::create_directories(assets);
        engine::Director::destroyInstance();
        auto* director = engine::Director::getInstance();
        director->getOpenGLView()->setFrameSize(960, 640);
        director->getOpenGLView()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FIXED_HEIGHT);
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(0);
        engine::FileUtils::getInstance()->addSearchPath(assets, true);
    }
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FileUtils::destroyInstance();
        SettingsTest::TearDown();
    }

    // A PNG of one colour, written into the asset folder.
    std::string writePicture(const std::string& name, int width, int height) {
        std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4, 200);
        auto* image = new engine::Image();
        bool ok = image->initWithRawData(rgba.data(), width, height) && image->saveToFile(assets + name, false);
        image->release();
        EXPECT_TRUE(ok) << name;
        return assets + name;
    }

    // Steps the engine until the condition holds, with a short pause per step so the HTTP worker
    // gets the processor; gives up after a few seconds.
    bool runUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            if (done()) return true;
            engine::Director::getInstance()->mainLoop(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
    }

    std::string assets;
    engine::Scene* scene = nullptr;
};
