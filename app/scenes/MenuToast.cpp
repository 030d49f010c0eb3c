// The menu's toast: a short strip that says what a touch did (rated, shared, chips won) and
// goes by itself after two seconds. A new toast replaces the one showing.
#include <algorithm>

#include "app/scenes/MenuParts.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Layer.h"

namespace {
constexpr float kToastSeconds = 2;
constexpr float kToastHeight = 28;
constexpr float kToastMaxWidth = 300;
constexpr int kToastZ = 8;  // above the popups, so it is read whatever is open
}  // namespace

void menuScene::showToast(const std::string& text) {
    engine::Scene* scene = sceneOrNull();
    engine::Node* host = scene ? static_cast<engine::Node*>(scene) : this;
    host->removeChildByTag(kTagToast);
    const menuparts::Visible v = menuparts::visible();
    const float width = std::min(0.6f * v.w(), kToastMaxWidth);
    auto* toast = engine::LayerColor::create(engine::Color4B(255, 148, 0, 230), width, kToastHeight);
    toast->setPosition(engine::Vec2(v.origin.x + (v.w() - width) / 2, v.origin.y + 0.2f * v.h()));
    toast->setTag(kTagToast);
    engine::Label* label = engine::Label::createWithTTF(text, "fonts/Arial Bold.ttf", 13);
    label->setTextColor(menuparts::kWhiteText);
    label->setPosition(engine::Vec2(width / 2, kToastHeight / 2));
    label->setName("toastText");
    toast->addChild(label);
    host->addChild(toast, kToastZ);
    toast->runAction(engine::Sequence::create(engine::DelayTime::create(kToastSeconds), engine::RemoveSelf::create()));
}

std::string menuScene::toastText() const {
    engine::Scene* scene = getScene();
    engine::Node* toast = scene ? scene->getChildByTag(kTagToast) : nullptr;
    auto* label = toast ? dynamic_cast<engine::Label*>(toast->getChildByName("toastText")) : nullptr;
    return label ? label->getString() : "";
}
