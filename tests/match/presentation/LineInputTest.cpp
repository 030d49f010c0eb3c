// Line input reads the line from the button's name: a view may lay its buttons out as it likes
// (rotated, sized, moved) and a touch still reaches the line the name says. (An unturned button
// is tapped on screen in BoardViewTest.)
#include "harness/ComputerTable.h"

namespace matchtest {

namespace {

struct LaidOutCase {
    const char* id;
    const char* name;
    float rotation;  // how the view happens to draw the button
    bool horizontal;
    int r, c;
};

class LineInput : public SceneTest, public ::testing::WithParamInterface<LaidOutCase> {};

TEST_P(LineInput, TheNameNotTheRotationSaysWhichLine) {
    const LaidOutCase& k = GetParam();
    startMatch();
    waitForLocalTurn();
    ASSERT_EQ(scene->turnIndex, 1);
    const gridlark::board::Line wanted{k.horizontal, k.r, k.c};
    ASSERT_FALSE(scene->boardState.isDrawn(wanted)) << "the computer took the case's line; pick another";
    engine::ui::Button* button = line(k.name);
    ASSERT_NE(button, nullptr);
    button->setRotation(k.rotation);
    const int freeBefore = scene->boardState.freeLineCount();
    // The touch handler itself, as the button calls it: where a turned button lands on screen
    // (perhaps under a seat panel) is the view's business, not the rule's.
    scene->lineButtonsclicked(button, gameScene::TouchType::BEGAN);
    EXPECT_TRUE(scene->boardState.isDrawn(wanted)) << k.name;
    EXPECT_EQ(scene->boardState.freeLineCount(), freeBefore - 1) << "only the named line was drawn";
}

INSTANTIATE_TEST_SUITE_P(Buttons, LineInput,
                         ::testing::Values(LaidOutCase{"VerticalDrawnUnrotated", "V-2-7", 0, false, 2, 7},
                                           LaidOutCase{"HorizontalDrawnRotated", "H-4-0", -90, true, 4, 0},
                                           LaidOutCase{"VerticalTurnedTheOtherWay", "V-1-0", 90, false, 1, 0}),
                         [](const auto& info) { return std::string(info.param.id); });

}  // namespace

}  // namespace matchtest
