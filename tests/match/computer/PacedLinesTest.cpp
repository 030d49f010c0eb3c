// The computer's turn at the computer table is watchable: its lines come into sight one per beat
// (each with the boxes it closed), the last-line mark follows them, the board takes no line
// meanwhile, the computer's box count keeps to the boxes in sight, and the turn passes to the
// player, with a full clock, once the last one is shown.
#include "harness/ComputerTable.h"
#include "match/BoardView.h"
#include "match/ComputerTableCoach.h"
#include "match/SeatPanel.h"

namespace matchtest {
namespace {

using gridlark::board::Line;

class PacedLinesTest : public SceneTest {
protected:
    // The computer's turn starts on a board with a chain of three boxes along the bottom row to
    // take (closed at both ends, its two inner sides missing): two capturing lines and more.
    void startOnAChainToTake() {
        scene = openTable();
        seconds(kSecondsBeforeStart);
        seedComputerDelay(1);
        ticks(1);
        ASSERT_TRUE(scene->gameRunning);
        ASSERT_EQ(scene->turnIndex, 0);
        for (const char* name : {"H-0-0", "H-0-1", "H-0-2", "H-1-0", "H-1-1", "H-1-2", "V-0-0", "V-0-3"}) {
            Line drawn;
            ASSERT_TRUE(gridlark::board::parseLineName(name, drawn));
            scene->matchState.apply(drawn, 1);
        }
        scene->matchState.setSide(0);
        scene->matchState.setMover(0);
    }
    // The computer's lines in the order the rules applied them.
    std::vector<std::string> computersLines() const {
        std::vector<std::string> names;
        for (const auto& played : scene->coach->history().lines())
            if (played.seat == 0) names.push_back(gridlark::board::lineName(played.line));
        return names;
    }
    bool shown(const std::string& name) const { return !line(name)->isTouchEnabled(); }
    int shownCount(const std::vector<std::string>& names) const {
        int n = 0;
        for (const std::string& name : names) n += shown(name);
        return n;
    }
    int chainBoxesShown() const {
        int n = 0;
        for (int c = 0; c < 3; ++c) n += scene->boardLayout->getChildByName(gameScene::generateBoxName(0, c))->isVisible();
        return n;
    }
    // The box count on the computer's panel.
    bool computersBadgeSays(int boxes) const {
        engine::Node* panel = scene->seatPanel(0);
        return panel && hasText(panel->getChildByName(gridlark::match::SeatPanel::kBadgeName), std::to_string(boxes));
    }
    bool markedOn(const std::string& name) const {
        auto* view = dynamic_cast<gridlark::match::BoardView*>(scene->boardLayout);
        const engine::Node* mark = view ? view->lastLineMark() : nullptr;
        if (!mark) return false;
        const engine::Rect at = mark->getBoundingBox();
        return line(name)->getBoundingBox().containsPoint(engine::Vec2(at.getMidX(), at.getMidY()));
    }
};

TEST_F(PacedLinesTest, ItsLinesComeOnePerBeatAndTheTurnPassesOnceTheLastIsShown) {
    startOnAChainToTake();
    ticks(10);  // its one-second pause: the rules apply the whole turn now
    const std::vector<std::string> lines = computersLines();
    ASSERT_GE(lines.size(), 3u) << "the chain takes two capturing lines and one more";
    EXPECT_EQ(scene->scores[0], 3);
    ASSERT_EQ(shownCount(lines), 1) << "only its first line is in sight";
    EXPECT_TRUE(markedOn(lines[0]));

    // One beat apart in stepped time (a tick either way: where a frame's step falls).
    const int beat = static_cast<int>(gameScene::kComputerLineBeat / kTick + 0.5f);
    for (size_t next = 1; next < lines.size(); ++next) {
        EXPECT_EQ(scene->turnIndex, 0) << "the turn passed with " << next << " of its lines in sight";
        // A tap while its lines come in draws nothing.
        tap(line("H-4-6"));
        EXPECT_EQ(scene->hedge[4][6], 0);
        int waited = 0;
        while (shownCount(lines) == static_cast<int>(next) && waited <= beat + 1) ticks(1), ++waited;
        EXPECT_EQ(shownCount(lines), static_cast<int>(next + 1)) << "line " << next << " missed its beat";
        EXPECT_GE(waited, beat - 1) << "line " << next << " came before its beat";
        EXPECT_TRUE(markedOn(lines[next])) << lines[next];
        ticks(1);  // the clock's tick brings the panel's count along
        EXPECT_TRUE(computersBadgeSays(chainBoxesShown())) << "the count ran ahead of the boxes in sight";
    }
    // The last one is in sight: the player's turn, with all of its clock.
    EXPECT_EQ(scene->turnIndex, 1);
    EXPECT_GE(scene->turnTimeLeft(), 99);
    for (int r = 0; r < 1; ++r)
        for (int c = 0; c < 3; ++c) {
            auto* box = scene->boardLayout->getChildByName(gameScene::generateBoxName(r, c));
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isVisible()) << "box " << c << " of the chain not shown";
        }
    tap(line("H-4-6"));
    EXPECT_EQ(scene->hedge[4][6], 1) << "the player's line is taken once the computer's are in sight";
}

// The match ends on the computer's lines: the finished board is shown whole under the banner.
TEST_F(PacedLinesTest, TheLinesThatEndTheMatchAreAllShownAtOnce) {
    startOnAChainToTake();
    // Every other line drawn: the chain's two inner sides are all that is left.
    for (int r = 0; r <= scene->rows; ++r)
        for (int c = 0; c < scene->cols; ++c)
            if (!scene->hedge[r][c]) scene->matchState.apply(Line{true, r, c}, 1);
    for (int r = 0; r < scene->rows; ++r)
        for (int c = 0; c <= scene->cols; ++c)
            if (!scene->vedge[r][c] && !(r == 0 && (c == 1 || c == 2))) scene->matchState.apply(Line{false, r, c}, 1);
    scene->matchState.setSide(0);
    scene->matchState.setMover(0);
    ticks(10);
    EXPECT_FALSE(scene->gameRunning);
    EXPECT_TRUE(shown("V-0-1"));
    EXPECT_TRUE(shown("V-0-2"));
    EXPECT_FALSE(scene->pacingLines());
}

}  // namespace
}  // namespace matchtest
