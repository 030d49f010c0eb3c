#include "UiFixture.h"

using namespace engine;
using namespace engine::ui;

class RadioButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        addPicture("blankradio.png", 20, 20);
        addPicture("radio1.png", 12, 12);
        group = RadioButtonGroup::create();
        scene->addChild(group);
        for (int i = 0; i < 2; ++i) {
            RadioButton* b = RadioButton::create("blankradio.png", "radio1.png");
            b->setPosition(Vec2(100 + 50 * i, 100));
            b->setTag(173 + i);
            scene->addChild(b);
            group->addRadioButton(b);
            buttons.push_back(b);
        }
        group->addEventListener([this](RadioButton* b, int index, RadioButtonGroup::EventType) {
            picks.emplace_back(b->getTag(), index);
        });
    }
    RadioButtonGroup* group = nullptr;
    std::vector<RadioButton*> buttons;
    std::vector<std::pair<int, int>> picks;
};

TEST_F(RadioButtonTest, FirstChoiceStartsSelectedAndATapMovesTheMark) {
    EXPECT_EQ(group->getSelectedButtonIndex(), 0);
    EXPECT_TRUE(buttons[0]->getMarkRenderer()->isVisible());
    tap(Vec2(150, 100));
    EXPECT_EQ(group->getSelectedButtonIndex(), 1);
    EXPECT_FALSE(buttons[0]->isSelected());
    EXPECT_FALSE(buttons[0]->getMarkRenderer()->isVisible());
    EXPECT_TRUE(buttons[1]->getMarkRenderer()->isVisible());
    tap(Vec2(150, 100));  // already chosen: nothing new
    tap(Vec2(100, 100));
    EXPECT_EQ(picks, (std::vector<std::pair<int, int>>{{174, 1}, {173, 0}}));
}

TEST_F(RadioButtonTest, SelectingInCodeReportsNothingAndKeepsOneSelected) {
    group->setSelectedButton(1);
    EXPECT_EQ(group->getSelectedButtonIndex(), 1);
    group->setSelectedButton(7);  // out of range, and none is not allowed: unchanged
    EXPECT_EQ(group->getSelectedButtonIndex(), 1);
    group->setAllowedNoSelection(true);
    group->setSelectedButton(-1);
    EXPECT_EQ(group->getSelectedButtonIndex(), -1);
    EXPECT_TRUE(picks.empty());
}

// The group and its buttons leave the screen together; whichever is freed last must not reach
// the other. A button kept past its group forgets it; a group kept past its buttons' screen
// still holds them.
TEST_F(RadioButtonTest, AButtonKeptPastItsGroupForgetsIt) {
    RadioButton* kept = buttons[0];
    kept->retain();
    scene->removeAllChildren();
    step(0.1f);
    EXPECT_EQ(kept->getGroup(), nullptr);
    kept->setSelected(false);  // touches only the button itself
    EXPECT_FALSE(kept->isSelected());
    kept->release();
}

TEST_F(RadioButtonTest, AGroupKeptPastItsScreenStillHoldsItsButtons) {
    group->retain();
    scene->removeAllChildren();
    step(0.1f);
    ASSERT_EQ(group->getNumberOfRadioButtons(), 2);
    EXPECT_EQ(group->getRadioButtonByIndex(1), buttons[1]);
    EXPECT_EQ(buttons[1]->getGroup(), group);
    group->setSelectedButton(1);
    EXPECT_TRUE(buttons[1]->isSelected());
    group->release();
}
