/*
 * Checks that a switch changes state by tap, by drag and in code, and that only the touches report
 * it. The fixture builds one 60 x 24 switch with a 24 wide thumb, and its listener notes the state
 * after each report. Expected touch points are in the scene, thumb positions in the switch.
 */
#include "UiFixture.h"

using namespace engine;
using namespace engine::ui;

class SwitchTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        addPicture("mask.png", 60, 24);
        addPicture("on.png", 60, 24);
        addPicture("off.png", 60, 24);
        addPicture("thumb.png", 24, 24);
        sw = Switch::create("mask.png", "on.png", "off.png", "thumb.png");
        sw->setPosition(Vec2(200, 100));  // centred: covers 170..230 x 88..112
        sw->setTag(1);
        sw->addEventListener(this, &SwitchTest::switchChanged);
        scene->addChild(sw);
    }
    // Reads the state from the sender, so a report sent before the state had changed would record
    // the wrong value.
    void switchChanged(Ref* sender, Switch::EventType) { changes.push_back(static_cast<Switch*>(sender)->isOn()); }

    Switch* sw = nullptr;
    std::vector<bool> changes;
};

TEST_F(SwitchTest, TapFlipsTheStateAndTheThumbSide) {
    EXPECT_EQ(sw->getContentSize(), Size(60, 24));
    EXPECT_FALSE(sw->isOn());
    // The thumb's centre stays half its width from each end: 12 when off, 60 - 12 = 48 when on.
    EXPECT_FLOAT_EQ(sw->getThumbPositionX(), 12);
    tap(Vec2(200, 100));
    EXPECT_TRUE(sw->isOn());
    EXPECT_FLOAT_EQ(sw->getThumbPositionX(), 48);
    // Each picture is its state's whole body: on, the "on" picture fills the switch and the
    // "off" picture has slid right by the thumb's travel (48 - 12).
    expectRect(sw->getOnRenderer()->getBoundingBox(), 0, 0, 60, 24);
    expectRect(sw->getOffRenderer()->getBoundingBox(), 36, 0, 60, 24);
    tap(Vec2(200, 100));
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(SwitchTest, SetOnMovesTheThumbWithoutReporting) {
    sw->setOn(true);
    EXPECT_TRUE(sw->isOn());
    EXPECT_FLOAT_EQ(sw->getThumbPositionX(), 48);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SwitchTest, DragLandsOnTheSideTheThumbWasLetGo) {
    drag(Vec2(175, 100), Vec2(222, 100));
    EXPECT_TRUE(sw->isOn());
    // The touch ends at 215, still right of the middle at 200. The state is the same as before, so
    // nothing is reported.
    drag(Vec2(225, 100), Vec2(215, 100));  // back, but not past the middle: stays on
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(changes, (std::vector<bool>{true}));
}

TEST_F(SwitchTest, TouchOutsideOrOnADisabledSwitchChangesNothing) {
    // Ten points right of the switch's edge at 230.
    tap(Vec2(240, 100));
    sw->setEnabled(false);
    tap(Vec2(200, 100));
    EXPECT_FALSE(sw->isOn());
    EXPECT_TRUE(changes.empty());
}
