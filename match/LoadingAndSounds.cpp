// The loading layer of an online match (dimmed, with the spinner) and the scene's two sounds.
#include "kit/ActivityIndicator.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "match/gameScene.h"

namespace {

constexpr int kLoadingZ = 10;

// The setting is read at each call, so switching sound off affects the next effect, not one
// already playing.
void playIfSoundOn(StorageWrapper& storage, const char* file) {
    if (storage.get(SettingsKeys::sound)) engine::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

}  // namespace

void gameScene::LoadActivityIndicator() {
    // A layer already attached is kept, even while hidden; a second one would share its tag, and
    // loadingLayer would no longer point to the first.
    if (getChildByTag(kTagLoading)) return;
    loadingLayer = engine::LayerColor::create(engine::Color4B(0, 53, 107, 255), visibleSize.width, visibleSize.height);
    // Replaces the alpha of 255 given at creation: 180 of 255 lets about 30% of the scene show
    // through.
    loadingLayer->setOpacity(180);
    loadingLayer->setPosition(engine::Vec2::ZERO);
    loadingLayer->setTag(kTagLoading);
    activityIndicator = ActivityIndicator::create();
    // Without a spinner the layer still goes up, with its text alone.
    if (activityIndicator) loadingLayer->addChild(activityIndicator, 2);
    engine::Label* text = engine::Label::createWithTTF("Loading...", "fonts/Arial Bold.ttf", 14);
    text->setTextColor(engine::Color4B::WHITE);
    text->setPosition(visibleOrigin + engine::Vec2(visibleSize.width / 2, visibleSize.height / 2 - 50));
    loadingLayer->addChild(text, 2);
    addChild(loadingLayer, kLoadingZ);
    // The layer starts hidden, so this call only prepares it; showing it takes a separate
    // setVisible(true).
    loadingLayer->setVisible(false);
}

void gameScene::playSound() { playIfSoundOn(storage, "button-sound.wav"); }

void gameScene::playWinnerSound() { playIfSoundOn(storage, "winner.wav"); }
