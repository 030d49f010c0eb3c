// The computer table's options: buttons under the table show its level and who moves first, and
// switch them.
#include "kit/ComputerLevelSetting.h"
#include "kit/FirstMoverSetting.h"
#include "kit/StorageWrapper.h"
#include "kit/Utilities.h"
#include "app/scenes/MenuParts.h"
#include "engine/ui/Button.h"

namespace {

std::string levelText(ComputerLevel level) { return std::string("LEVEL: ") + computerLevelTitle(level); }

}  // namespace

void menuScene::renderComputerLevelButton(const engine::Vec2& position) {
    engine::ui::Button* level = makeComputerLevelButton(position);
    if (level)
        renderFirstMoverButton(position - engine::Vec2(0, level->getBoundingBox().size.height * 1.1f));
}

engine::ui::Button* menuScene::makeComputerLevelButton(const engine::Vec2& position) {
    Utilities* factory = Utilities::create();
    engine::ui::Button* button =
        factory->addButton("tbl_yellow_bg.png", levelText(readComputerLevel(*storage)), "fonts/Arial Bold.ttf", 8,
                           position, engine::Color3B(255, 255, 255), engine::Color3B(255, 255, 255),
                           menuparts::bind(this, &menuScene::computerLevelButtonPressed), this, 2);
    button->setName(kComputerLevelButtonName);
    button->setScale(0.9f);
    return button;
}

void menuScene::computerLevelButtonPressed(engine::Ref* sender, TouchType type) {
    // Reacting to one touch phase only keeps a single tap from switching the level twice.
    if (type != TouchType::BEGAN) return;
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    if (!button) return;
    playSound();
    // The switch starts from the stored level and not from the button's text: Expert turns to
    // Easy, anything else to Expert.
    const ComputerLevel next =
        readComputerLevel(*storage) == ComputerLevel::Expert ? ComputerLevel::Easy : ComputerLevel::Expert;
    // The same value goes to storage and to the title, so the two agree.
    storeComputerLevel(*storage, next);
    button->setTitleText(levelText(next));
}

void menuScene::renderFirstMoverButton(const engine::Vec2& position) {
    Utilities* factory = Utilities::create();
    engine::ui::Button* button =
        factory->addButton("tbl_yellow_bg.png", firstMoverTitle(readFirstMover(*storage)), "fonts/Arial Bold.ttf", 8,
                           position, engine::Color3B(255, 255, 255), engine::Color3B(255, 255, 255),
                           menuparts::bind(this, &menuScene::firstMoverButtonPressed), this, 2);
    button->setName(kFirstMoverButtonName);
    button->setScale(0.9f);
}

void menuScene::firstMoverButtonPressed(engine::Ref* sender, TouchType type) {
    if (type != TouchType::BEGAN) return;
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    if (!button) return;
    playSound();
    const FirstMover next = nextFirstMoverChoice(readFirstMover(*storage));
    storeFirstMover(*storage, next);
    button->setTitleText(firstMoverTitle(next));
}
