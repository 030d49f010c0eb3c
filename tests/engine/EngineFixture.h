// A fresh engine per test, with a running scene and stepped time.
#pragma once

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Layer.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        director = engine::Director::getInstance();
        director->getOpenGLView()->setFrameSize(960, 640);
        director->getOpenGLView()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FIXED_HEIGHT);
        scene = engine::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override { engine::Director::destroyInstance(); }

    // Advances the loop in equal steps.
    void step(float seconds, float dt = 1.0f / 60) {
        int n = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < n; ++i) director->mainLoop(dt);
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
};
