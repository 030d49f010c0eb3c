/*
 * Shows one picture scaled to the screen, then replaces itself with the scene that fits the login
 * state. The timer starts on entering the scene, and the login is checked only when it fires.
 */
#include "app/scenes/SplashScene.h"

#include <algorithm>

#include "app/scenes/HomeScene.h"
#include "app/scenes/MenuScene.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "services/Social.h"

void coverVisibleArea(engine::Node* sprite) {
    auto* director = engine::Director::getInstance();
    engine::Size visible = director->getVisibleSize();
    engine::Vec2 origin = director->getVisibleOrigin();
    sprite->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    engine::Size image = sprite->getContentSize();
    // An empty image would divide by zero. The larger ratio wins: a 960 x 480 picture on a 480 x
    // 320 area gets 320 / 480, not 480 / 960, and loses 80 points at each side.
    if (image.width > 0 && image.height > 0)
        sprite->setScale(std::max(visible.width / image.width, visible.height / image.height));
}

engine::Scene* SplashScene::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = SplashScene::create()) scene->addChild(layer);
    return scene;
}

SplashScene* SplashScene::create() {
    auto* layer = new SplashScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool SplashScene::init() {
    if (!engine::Layer::init()) return false;
    // A picture that cannot be loaded is skipped, and the launch continues without it.
    if (auto* splash = engine::Sprite::create("splashScreen.png")) {
        coverVisibleArea(splash);
        addChild(splash);
    }
    return true;
}

void SplashScene::onEnter() {
    engine::Layer::onEnter();
    scheduleOnce(&SplashScene::finishSplash, kShowSeconds);
}

void SplashScene::finishSplash(float) {
    bool loggedIn = services::Social::getInstance()->isLoggedIn();
    engine::Director::getInstance()->replaceScene(loggedIn ? menuScene::createScene() : homeScene::createScene());
}
