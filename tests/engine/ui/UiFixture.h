// A fresh engine per test with a running scene, in-memory pictures under file names, and touch
// helpers in design points.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Image.h"
#include "engine/Layer.h"
#include "engine/TextureCache.h"
#include "engine/ui/UI.h"

// Gives each test a newly made director, a 960x640 frame over a 480x320 design size, and one scene
// that has already run for a frame. The touch helpers go straight to the event dispatcher, so they
// exercise the same path as real input, and engine time moves only when a test calls step or the
// main loop itself. Tests and helpers share the raw director pointer, which must not be used once
// TearDown has destroyed the instance.
class UiTest : public ::testing::Test {
protected:
    using Code = engine::EventTouch::EventCode;

    void SetUp() override {
        engine::Director::destroyInstance();
        engine::TextureCache::destroyInstance();
        director = engine::Director::getInstance();
        director->getOpenGLView()->setFrameSize(960, 640);
        director->getOpenGLView()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FIXED_HEIGHT);
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(1.0f / 60);
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        engine::TextureCache::destroyInstance();
    }

    // A plain picture of w x h pixels, found afterwards by `name` like an image file.
    static void addPicture(const std::string& name, int w, int h, uint8_t alpha = 255) {
        // The cast comes first so that the whole product is computed as size_t. Every byte starts
        // at 200, then the loop overwrites each fourth one with alpha: a 2x1 picture has 8 bytes,
        // with alpha at indexes 3 and 7.
        std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 200);
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = alpha;
        auto* image = new engine::Image();
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(image->initWithRawData(rgba.data(), w, h));
        engine::TextureCache::getInstance()->addImage(image, name);
        image->release();
    }

    void touch(Code code, engine::Vec2 p, int id = 1) { director->getEventDispatcher()->dispatchTouch(code, id, p); }
    void tap(engine::Vec2 p) {
        touch(Code::BEGAN, p);
        touch(Code::ENDED, p);
    }
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 4) {
        touch(Code::BEGAN, from);
        // Counting from 1 puts the last move exactly on `to`: from x 0 to 100 in 4 steps gives 25,
        // 50, 75 and 100.
        for (int i = 1; i <= steps; ++i) touch(Code::MOVED, from + (to - from) * (float(i) / steps));
        touch(Code::ENDED, to);
    }
    void step(float seconds, float dt = 1.0f / 60) {
        // Adding a half rounds to the nearest frame, so 0.5 s gives 30 frames even if the division
        // lands just below 30.
        int n = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < n; ++i) director->mainLoop(dt);
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
};

// Checks a rectangle to a hundredth of a point.
inline void expectRect(const engine::Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 0.01f);
    EXPECT_NEAR(r.origin.y, y, 0.01f);
    EXPECT_NEAR(r.size.width, w, 0.01f);
    EXPECT_NEAR(r.size.height, h, 0.01f);
}
