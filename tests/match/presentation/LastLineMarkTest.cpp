// The last line drawn, by anyone, is marked until the next one: the player's at once, then the
// computer's last line of its answer.
#include "harness/ComputerTable.h"
#include "match/BoardView.h"
#include "match/ComputerTableCoach.h"

namespace matchtest {
namespace {

// The centre of the mark, and of the line button it should sit on, in the board's space.
engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

TEST_F(SceneTest, TheLastLineDrawnIsMarkedUntilTheNextOne) {
    storage.set(SettingsKeys::firstmover, "player");
    startMatch();
    auto* view = dynamic_cast<gridlark::match::BoardView*>(scene->boardLayout);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->lastLineMark(), nullptr) << "nothing drawn yet";
    tap(line("H-0-0"));
    ASSERT_NE(view->lastLineMark(), nullptr);
    const engine::Vec2 mark = centreOf(view->lastLineMark());
    const engine::Vec2 drawn = centreOf(line("H-0-0"));
    EXPECT_NEAR(mark.x, drawn.x, 0.5f);
    EXPECT_NEAR(mark.y, drawn.y, 0.5f);
    waitForLocalTurn();
    ASSERT_EQ(scene->turnIndex, 1);
    ticks(5);  // the drawn lines' own pulse is over: their boxes are back at full size
    // The computer's answer: the mark moved to the line it drew last, and there is one mark.
    const auto& lines = scene->coach->history().lines();
    ASSERT_GE(lines.size(), 2u);
    const engine::Vec2 last = centreOf(line(gridlark::board::lineName(lines.back().line)));
    const engine::Vec2 moved = centreOf(view->lastLineMark());
    EXPECT_NEAR(moved.x, last.x, 0.5f);
    EXPECT_NEAR(moved.y, last.y, 0.5f);
    int marks = 0;
    for (const engine::Node* child : view->getChildren()) marks += child->getName() == gridlark::match::BoardView::kLastLineMarkName;
    EXPECT_EQ(marks, 1);
}

}  // namespace
}  // namespace matchtest
