// The computer table's level button: it shows the stored level, a tap switches and stores it,
// and the match scene opened from the table reads it.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "kit/ComputerLevelSetting.h"
#include "engine/ui/Button.h"

namespace {

engine::ui::Button* levelButton(menuScene* menu) {
    return dynamic_cast<engine::ui::Button*>(menu->findDescendantByName(menuScene::kComputerLevelButtonName));
}

struct LevelCase {
    const char* id;
    const char* stored;  // "" for never stored
    const char* shown;
    const char* afterTap;
    const char* storedAfterTap;
};

class MenuComputerLevel : public MenuTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(MenuComputerLevel, ShowsSwitchesAndStoresTheLevel) {
    const LevelCase& k = GetParam();
    install();
    if (*k.stored) store().set(SettingsKeys::computerlevel, k.stored);
    menuScene* menu = startMenu();
    ASSERT_NE(menu, nullptr);
    engine::ui::Button* button = levelButton(menu);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), k.shown);
    tap(button);
    EXPECT_EQ(button->getTitleText(), k.afterTap);
    EXPECT_EQ(store().get(SettingsKeys::computerlevel), k.storedAfterTap);
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr) << "the level button opens no match";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, MenuComputerLevel,
    ::testing::Values(LevelCase{"NeverChosenIsEasy", "", "LEVEL: EASY", "LEVEL: EXPERT", "expert"},
                      LevelCase{"ExpertBackToEasy", "expert", "LEVEL: EXPERT", "LEVEL: EASY", "easy"},
                      LevelCase{"UnknownValueReadsAsEasy", "grandmaster", "LEVEL: EASY", "LEVEL: EXPERT", "expert"}),
    [](const auto& info) { return std::string(info.param.id); });

}  // namespace
