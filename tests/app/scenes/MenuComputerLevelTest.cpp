// The computer table's level button: it shows the stored level, a tap switches and stores it,
// and the match scene opened from the table reads it.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "kit/ComputerLevelSetting.h"
#include "engine/ui/Button.h"

namespace {

// Starts a menu over a stored computer level, taps the level button, and checks its title before
// and after and the value then stored. Each LevelCase is one such run. The level is stored before
// startMenu, since the first title must already show it. levelButton searches the whole tree below
// the menu and gives null if the name is missing or belongs to something other than a button.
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
    // For an unknown value such as "grandmaster" the title starts at EASY, so this tap must lead
    // to EXPERT and store "expert" over the unknown value.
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

namespace {

// Who moves first at the computer table: each tap takes the next choice and stores it.
TEST_F(MenuTest, TheFirstMoverButtonCyclesAndStoresTheChoice) {
    install();
    menuScene* menu = startMenu();
    ASSERT_NE(menu, nullptr);
    auto* button = dynamic_cast<engine::ui::Button*>(menu->findDescendantByName(menuScene::kFirstMoverButtonName));
    ASSERT_NE(button, nullptr);
    struct {
        const char* shown;
        const char* stored;
    } steps[] = {{"FIRST: YOU", "player"}, {"FIRST: TAKE TURNS", "alternate"}, {"FIRST: COMPUTER", "computer"}};
    EXPECT_EQ(button->getTitleText(), "FIRST: COMPUTER");
    for (const auto& s : steps) {
        tap(button);
        EXPECT_EQ(button->getTitleText(), s.shown);
        EXPECT_EQ(store().get(SettingsKeys::firstmover), s.stored);
    }
    store().set(SettingsKeys::firstmover, "alternate");
    menu = startMenu();
    button = dynamic_cast<engine::ui::Button*>(menu->findDescendantByName(menuScene::kFirstMoverButtonName));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), "FIRST: TAKE TURNS");
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr) << "the button opens no match";
}

}  // namespace
