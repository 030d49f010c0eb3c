// The daily wheel: its layer, the once-a-day gate, the spin and the prize.
#include "app/scenes/SpinWheel.h"

#include <cmath>
#include <random>

#include "kit/PlayerSettings.h"
#include "kit/StorageWrapper.h"
#include "kit/Utilities.h"
#include "app/scenes/MenuParts.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

using engine::Sprite;
using engine::Vec2;

namespace spinwheel {

float reduceAngle(float angle) {
    while (angle >= 360) angle -= 360;
    while (angle < 0) angle += 360;
    return angle;
}

int segmentForAngle(float angle) {
    if (angle <= kSegmentDegrees) return 0;
    const int segment = static_cast<int>(std::ceil(angle / kSegmentDegrees)) - 1;
    return segment >= kSegments ? kSegments - 1 : segment;
}

int prizeForAngle(float angle) { return kPrizes[static_cast<size_t>(segmentForAngle(angle))]; }

}  // namespace spinwheel

namespace {
constexpr int kSpinLayerZ = 4;
}

int menuScene::randomSpinAngle() {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(spinwheel::kMinSpin, spinwheel::kMaxSpin)(generator);
}

std::function<int()> menuScene::spinAngleSource = &menuScene::randomSpinAngle;

void menuScene::loadSpinLayer() {
    if (spinLayer) return;
    const menuparts::Visible v = menuparts::visible();
    const float cx = v.w() / 2, cy = v.h() / 2;  // the layer sits at the visible origin
    spinLayer = engine::ui::Layout::create();
    spinLayer->setContentSize(v.size);
    spinLayer->setPosition(v.origin);
    spinLayer->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    spinLayer->setBackGroundColor(engine::Color3B(0, 0, 0));
    spinLayer->setBackGroundColorOpacity(150);
    spinLayer->setTouchEnabled(true);
    spinLayer->setSwallowTouches(true);
    spinLayer->setTag(kTagSpinLayer);
    spinLayer->setVisible(false);

    Utilities* factory = Utilities::create();
    factory->addSpriteInLayout("wheel_stand.png", Vec2(cx, cy - 43), spinLayer, 1);
    factory->addSpriteInLayout("wheel_ring.png", Vec2(cx, cy + 30), spinLayer, 2);
    wheelSprite = factory->addSpriteInLayout("wheel2.png", Vec2(cx, cy + 31), spinLayer, 1);
    wheelSprite->setName(kWheelName);
    arrowSprite = factory->addSpriteInLayout(
        "spinArrow.png", Vec2(cx, wheelSprite->getContentSize().height + 81), spinLayer, 3);
    // On a 320-point-high screen that puts the pointer's top past the edge; keep it on screen.
    const float arrowTop = v.h() - 2 - arrowSprite->getContentSize().height / 2;
    if (arrowSprite->getPositionY() > arrowTop) arrowSprite->setPositionY(arrowTop);

    engine::ui::Button* spin = factory->addButtonInLayout("spin_btn.png", "", factory->fontName, factory->titleFontSize,
                                                          Vec2(cx, cy + 30), menuparts::kWhite, menuparts::kWhite,
                                                          menuparts::bind(this, &menuScene::spinButtonClicked),
                                                          spinLayer, 1);
    spin->setName(kSpinButtonName);
    spinLayer->reorderChild(spin, 3);  // above the ring, so the hub shows and takes the touch

    // The prize pill rests on the stand's foot, above the menu's bottom buttons (which end 42
    // points up) on every screen shape.
    constexpr float kPillY = 62;
    Sprite* strip = factory->addSpriteInLayout("btn_bg_chip.png", Vec2(cx, kPillY), spinLayer, 3);
    strip->setScale(1.2f, 0.9f);
    engine::Label* caption = factory->addtitleLabelInLayout("CURRENT WIN", factory->fontName, 12,
                                                            Vec2(strip->getPositionX(), strip->getPositionY() + 9),
                                                            menuparts::kWhiteText, spinLayer, 4);
    caption->setAnchorPoint(Vec2(0.5f, 0.5f));
    Sprite* coin =
        factory->addSpriteInLayout("coin_gold.png", Vec2(strip->getPositionX() - 20, kPillY - 6), spinLayer, 4);
    coin->setScale(0.65f);
    wheelChipsLabel = factory->addtitleLabelInLayout(
        Utilities::suffixNumber(getPlayerScore()), factory->fontName, 13,
        Vec2(coin->getPositionX() + coin->getContentSize().width + 10, kPillY - 6), menuparts::kWhiteText, spinLayer,
        4);
    wheelChipsLabel->setAnchorPoint(Vec2(0.5f, 0.5f));

    // The close button sits right of the ring and below the menu's header icons (which begin 47
    // points under the top), so it never covers them at any screen width.
    engine::ui::Button* close = factory->addButtonWithLabel(
        "red_btn_bg.png", "cancel.png", "", factory->fontName, factory->titleFontSize,
        Vec2(wheelSprite->getPositionX() + wheelSprite->getContentSize().width / 2 + 20, v.h() - 68),
        menuparts::kWhite, menuparts::kWhite, menuparts::bind(this, &menuScene::closeSpinWheelButton), spinLayer, 4,
        kTagIconButtonLabel);
    close->setScale(0.75f);
    close->setName(kSpinCloseName);

    engine::Node* host = sceneOrNull() ? static_cast<engine::Node*>(sceneOrNull()) : this;
    host->addChild(spinLayer, kSpinLayerZ);
}

void menuScene::dailyBonusClick(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    playSound();
    if (!spinLayer) loadSpinLayer();  // pressed before the delayed build ran
    spinLayer->setVisible(true);
}

void menuScene::closeSpinWheelButton(engine::Ref*, TouchType type) {
    playSound();
    if (type == TouchType::ENDED && spinLayer) spinLayer->setVisible(false);
}

void menuScene::showSpinRefusal() {
    if (!spinLayer->getChildByTag(kTagAlert)) {
        renderAlertView("you won $" + std::to_string(storage->get(SettingsKeys::chipcount)) +
                            " chips today!! \n Please come back tomorrow\n for win more chip.",
                        false, false);
    }
    if (auto* alert = dynamic_cast<engine::ui::Layout*>(spinLayer->getChildByTag(kTagAlert))) {
        alert->setTouchEnabled(true);
        alert->setVisible(true);
    }
}

void menuScene::spinButtonClicked(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED || !wheelSprite) return;
    const std::tm today = engine::Clock::localTime();
    if (!isSpinAllowed) return;  // a spin is still turning
    if (!PlayerSettings::isSpinGranted(*storage, today)) {
        showSpinRefusal();
        return;
    }
    PlayerSettings::recordGrantedSpin(*storage, today);
    isSpinAllowed = false;
    isSpinFinished = false;
    playSpinSound();
    const int angle = spinAngleSource();
    wheelSprite->runAction(engine::Sequence::create(
        engine::RotateBy::create(spinwheel::kSpinSeconds, static_cast<float>(angle)),
        engine::CallFunc::create([this] { spinEnded(); })));
    // The wheel ends turned by the accumulated angle, so the segment under the pointer is the
    // segment of that angle: the prize is known now and paid when the wheel stops.
    wheelAngle = spinwheel::reduceAngle(wheelAngle + static_cast<float>(angle));
    prize = spinwheel::prizeForAngle(wheelAngle);
}

void menuScene::playSpinSound() {
    if (storage->get(SettingsKeys::sound)) spinSoundId = engine::AudioEngine::getInstance()->playEffect("spin-wheel.wav");
}

void menuScene::spinEnded() {
    isSpinAllowed = true;
    isSpinFinished = true;
    const int total = getPlayerScore() + prize;
    if (storage->get(SettingsKeys::appInstalled)) {
        storage->set(SettingsKeys::chipcount, prize);
        storage->set(SettingsKeys::availablechips, total);
    }
    if (storage->get(SettingsKeys::sound)) engine::AudioEngine::getInstance()->stopEffect(spinSoundId);
    refreshChipsLabels();
    renderAlertView("congratulation \n you won $" + std::to_string(prize) +
                        " chips today!! \n Please come tomorrow\n for win more chip.",
                    false, false);
}

void menuScene::onExit() {
    // Leaving while the wheel turns would drop a spin already counted for today: pay it now.
    if (!isSpinFinished) {
        if (wheelSprite) wheelSprite->stopAllActions();
        isSpinFinished = true;
        isSpinAllowed = true;
        if (storage->get(SettingsKeys::appInstalled)) {
            storage->set(SettingsKeys::chipcount, prize);
            storage->set(SettingsKeys::availablechips, getPlayerScore() + prize);
        }
    }
    engine::LayerColor::onExit();
}
