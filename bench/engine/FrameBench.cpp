// One frame of a busy scene: about 300 nodes (sprites, labels, colour layers, some moving),
// update plus render at 960 x 640 over the 480 x 320 design. Target: well inside 16.7 ms.
// Rotated pictures and clipped groups cost the most to draw, so both are varied.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/render/CairoRenderer.h"

using namespace engine;

namespace {

// The picture has a white border three pixels wide around a fill of c, and the alpha of c is not
// used. The cache key holds only the size and the red byte, so two pictures of one size must
// differ in red to get different keys.
Texture2D* makeTexture(int size, Color4B c) {
    std::vector<uint8_t> px(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &px[(size_t(y) * size_t(size) + size_t(x)) * 4];
            bool edge = x < 3 || y < 3 || x >= size - 3 || y >= size - 3;
            p[0] = edge ? 255 : c.r, p[1] = edge ? 255 : c.g, p[2] = edge ? 255 : c.b;
            // Pixels where x + y divides by 7, such as (3, 4), get alpha 128, so diagonal stripes
            // make each picture partly translucent and its drawing has to blend.
            p[3] = (x + y) % 7 == 0 ? 128 : 255;
        }
    Image image;
    image.initWithRawData(px.data(), size, size);
    return TextureCache::getInstance()->addImage(&image, "bench-" + std::to_string(size) + "-" + std::to_string(c.r));
}

// 1 background + 100 sprites + 100 labels + 99 small layers = 300 nodes under the scene.
Scene* buildScene(int spinning) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(20, 90, 60, 255)));
    Texture2D* textures[4] = {makeTexture(64, Color4B::RED), makeTexture(96, Color4B::BLUE),
                              makeTexture(48, Color4B::GREEN), makeTexture(128, Color4B::YELLOW)};
    for (int i = 0; i < 100; ++i) {
        Sprite* s = Sprite::createWithTexture(textures[i % 4]);
        // The steps 37 and 53 share no factor with 440 and 280, so the 100 sprites get 100
        // different x and y values. For i = 12, 444 % 440 gives x = 24 and 636 % 280 gives y = 96.
        s->setPosition(float(20 + (i * 37) % 440), float(20 + (i * 53) % 280));
        // Scales run 0.5, 0.7, 0.9, 1.1, 1.3; against the four textures this gives 20 pairings of
        // picture and scale.
        s->setScale(0.5f + float(i % 5) * 0.2f);
        if (i % 10 == 0) s->setColor(Color3B(255, 200, 120));
        // A turn of 360 degrees in 2 seconds is 3 degrees for each step of 1/60 s, so a spinning
        // sprite has a new angle each frame.
        if (i < spinning) s->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
        scene->addChild(s);
    }
    for (int i = 0; i < 100; ++i) {
        const char* font = i % 2 ? "fonts/Arial Bold.ttf" : "fonts/arial.ttf";
        Label* l = Label::createWithTTF("Player " + std::to_string(i) + " 12.5K", font, i % 3 ? 11 : 18);
        l->setPosition(float(30 + (i * 41) % 420), float(15 + (i * 29) % 290));
        scene->addChild(l);
    }
    for (int i = 0; i < 99; ++i) {
        LayerColor* box = LayerColor::create(Color4B(uint8_t(i * 2), 40, 200, 160), 24, 16);
        box->setPosition(float((i * 61) % 460), float((i * 23) % 300));
        // The two moves cancel out, so the 25 moving boxes return to their place every 2 seconds
        // however long the run lasts.
        if (i % 4 == 0) box->runAction(RepeatForever::create(Sequence::create(MoveBy::create(1, Vec2(10, 0)),
                                                                             MoveBy::create(1, Vec2(-10, 0)))));
        scene->addChild(box);
    }
    return scene;
}

// The match screen's seat furniture: four round avatars (circle stencils) and four radial
// turn timers inside clipping nodes.
void addSeats(Scene* scene) {
    // Same size and colour as the second texture of buildScene, hence the same pixels under the
    // same cache key.
    Texture2D* avatar = makeTexture(96, Color4B::BLUE);
    for (int i = 0; i < 4; ++i) {
        DrawNode* circle = DrawNode::create();
        circle->drawSolidCircle(Vec2::ZERO, 25, 0, 50, Color4F(1, 1, 1, 1));
        ClippingNode* round = ClippingNode::create(circle);
        round->setPosition(float(60 + i * 110), 60);
        round->addChild(Sprite::createWithTexture(avatar));
        scene->addChild(round);
        Sprite* hidden = Sprite::createWithTexture(avatar);
        // This stencil is a picture at opacity 0, unlike the drawn circle above, so the two groups
        // clip by different kinds of node.
        hidden->setOpacity(0);
        ClippingNode* box = ClippingNode::create(hidden);
        box->setPosition(float(60 + i * 110), 140);
        ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(avatar));
        timer->setReverseDirection(true);
        timer->setPercentage(float(20 + i * 20));
        box->addChild(timer);
        scene->addChild(box);
    }
}

void BM_Frame300Nodes(benchmark::State& state) {
    Director::destroyInstance();
    Director* d = Director::getInstance();
    d->getOpenGLView()->setFrameSize(960, 640);
    d->getOpenGLView()->setDesignResolutionSize(480, 320, ResolutionPolicy::FIXED_HEIGHT);
    d->setContentScaleFactor(1024.f / 480);
    Scene* scene = buildScene(int(state.range(0)));
    if (state.range(1)) addSeats(scene);
    d->runWithScene(scene);
    CairoRenderer renderer;
    d->mainLoop(1.0f / 60);
    renderer.renderRunningScene();  // warm the caches: texture surfaces and text layouts
    for (auto _ : state) {
        // The step is fixed rather than measured, so the animation advances equally per iteration
        // on a fast or slow machine.
        d->mainLoop(1.0f / 60);
        renderer.renderRunningScene();
        benchmark::DoNotOptimize(renderer.pixels());
    }
    // The next run builds its scene under the same texture keys, so both singletons are dropped to
    // let it start from nothing.
    Director::destroyInstance();
    TextureCache::destroyInstance();
}

}  // namespace

// Arguments: spinning sprites, and whether the eight clipped seat nodes are there.
BENCHMARK(BM_Frame300Nodes)->ArgNames({"spinning", "seats"})->Args({0, 0})->Args({10, 0})->Args({33, 0})->Args({10, 1})->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true)->MinTime(0.5);
