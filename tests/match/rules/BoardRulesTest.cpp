// The rules that apply a line: side counts, crediting, the turn, the end of a local match, the
// announcing family and the refusal of lines that are drawn or off the board.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "harness/BoardScene.h"

namespace matchtest {
namespace {

// A full 4 x 7 board but for the given lines.
std::string full4x7Without(const std::vector<std::string>& missing) {
    // Filling by row sets each slot the edge arrays have, so the named lines must be cleared after
    // the fills, or the fills would draw them again.
    gridlark::board::BoardPosition p;
    p.rows = 4;
    p.cols = 7;
    for (auto& row : p.hedge) row.fill(1);
    for (auto& row : p.vedge) row.fill(1);
    for (const std::string& name : missing) {
        // A name must have the form generateLineName gives: "H-4-6" splits into "H", "4" and "6",
        // which clears hedge[4][6]. std::stoi throws on a part that is not a number.
        const auto f = gameScene::split(name, '-');
        const int r = std::stoi(f[1]), c = std::stoi(f[2]);
        (f[0] == "H" ? p.hedge[r][c] : p.vedge[r][c]) = 0;
    }
    return gridlark::board::formatPosition(p);
}

// A horizontal line (r, c) borders boxes (r - 1, c) and (r, c), a vertical one boxes (r, c - 1)
// and (r, c). At the rim one of the two falls off the board: H (4, 6) on 4 x 7 leaves only box (3,
// 6).
struct BorderCase {
    const char* id;
    bool horizontal;
    int r, c;
    std::vector<std::pair<int, int>> boxes;  // the boxes the line borders
};

class LineBorders : public ::testing::TestWithParam<BorderCase> {};

TEST_P(LineBorders, AddsOneSideToEachBorderedBoxOnly) {
    const BorderCase& k = GetParam();
    ScenePtr scene = bareScene(4, 7);
    scene->matchState.setSide(1);
    k.horizontal ? scene->sethedge(k.r, k.c) : scene->setvedge(k.r, k.c);
    int total = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 7; ++c) total += scene->boxSides[r][c];
    EXPECT_EQ(total, static_cast<int>(k.boxes.size()));
    for (auto [r, c] : k.boxes) EXPECT_EQ(scene->boxSides[r][c], 1) << "box " << r << "," << c;
    EXPECT_EQ(scene->sideToMove, 0) << "a line that completes nothing passes the turn";
}

// The ids become part of the test names, and GoogleTest accepts only unique names without spaces
// or dashes there.
INSTANTIATE_TEST_SUITE_P(
    Board4x7, LineBorders,
    ::testing::Values(BorderCase{"TopBorder", true, 0, 3, {{0, 3}}},
                      BorderCase{"BottomBorder", true, 4, 6, {{3, 6}}},
                      BorderCase{"LeftBorder", false, 2, 0, {{2, 0}}},
                      BorderCase{"RightBorder", false, 1, 7, {{1, 6}}},
                      BorderCase{"InnerHorizontal", true, 2, 3, {{1, 3}, {2, 3}}},
                      BorderCase{"InnerVertical", false, 3, 4, {{3, 3}, {3, 4}}}),
    [](const auto& info) { return std::string(info.param.id); });

TEST(Crediting, LineClosingTwoBoxesCreditsBothAndKeepsTheTurn) {
    ScenePtr scene = sceneFrom(
        "+--+\n"
        "|  |\n"
        "+  +\n"
        "|  |\n"
        "+--+\n");
    scene->hasVirtualPlayer = false;  // no end-of-match test: only the credit and the turn
    scene->matchState.setMover(1);
    scene->matchState.setSide(1);
    scene->hmove(1, 0);
    EXPECT_EQ(scene->scores[1], 2);
    EXPECT_EQ(scene->scores[0], 0);
    EXPECT_EQ(scene->sideToMove, 1);
    EXPECT_TRUE(scene->humanBoxFlag);
    EXPECT_EQ(scene->boxesShown, (std::vector<std::string>{"B-0-0", "B-1-0"}));
    EXPECT_EQ(scene->linesDrawn, (std::vector<std::string>{"H-1-0"}));
}

// Neither turnIndex nor sideToMove is set here, so the line belongs to seat 0, the computer's side
// in a local match. Closing box (0, 0) must keep sideToMove at 0, while humanBoxFlag stays
// reserved for a person's box.
TEST(Crediting, ComputerCompletingABoxKeepsItsTurnWithoutTheHumanFlag) {
    ScenePtr scene = sceneFrom(
        "+--+  +\n"
        "|  |\n"
        "+  +  +\n");
    scene->sethedge(1, 0);
    EXPECT_EQ(scene->scores[0], 1);
    EXPECT_EQ(scene->sideToMove, 0);
    EXPECT_FALSE(scene->humanBoxFlag);
}

TEST(Crediting, SeatWithoutAScoreSlotCompletesABoxSafely) {
    ScenePtr scene = sceneFrom(
        "+--+\n"
        "|  |\n"
        "+  +\n");
    scene->matchState.setMover(7);
    scene->sethedge(1, 0);
    EXPECT_EQ(scene->boxSides[0][0], 4);
    EXPECT_EQ(scene->scores[0] + scene->scores[1], 0);
}

TEST(PersonsLine, PassingTheTurnToTheComputerAsksForItsReply) {
    ScenePtr scene = bareScene(4, 7);
    scene->matchState.setMover(1);
    scene->matchState.setSide(1);
    scene->vmove(0, 0);
    EXPECT_EQ(scene->sideToMove, 0);
    EXPECT_EQ(scene->replyRequests, 1);
    EXPECT_EQ(scene->gameOverCalls, 0);
}

// Fault mended: the rules passed the two-sided turn (1 - sideToMove) online too, where the server
// names the next of up to four seats; seat 3's line left sideToMove at -2. Online the rules leave
// it to the server's announcement, and the seat on move is the board's one mover.
struct FourSeatCase {
    const char* id;
    int seat;
    const char* position;
    gridlark::board::Line line;
    // Boxes the line completes. The scores start at zero, so this is also the score expected for
    // the seat afterwards.
    int closed;
};

class FourSeatRoom : public ::testing::TestWithParam<FourSeatCase> {};

TEST_P(FourSeatRoom, SeatOnMoveStaysTheOneTheServerNamed) {
    const FourSeatCase& k = GetParam();
    ScenePtr scene = sceneFrom(k.position);
    scene->hasVirtualPlayer = false;
    scene->matchState.setMover(k.seat);
    scene->matchState.setSide(k.seat);
    k.line.horizontal ? scene->hmove(k.line.r, k.line.c) : scene->vmove(k.line.r, k.line.c);
    EXPECT_EQ(scene->sideToMove, k.seat);
    EXPECT_EQ(scene->turnIndex, k.seat);
    EXPECT_EQ(scene->boardState.mover, k.seat);
    EXPECT_EQ(scene->scores[static_cast<size_t>(k.seat)], k.closed);
}

// Each position is a 1 x 1 board, and the empty text row means that neither vertical is drawn.
// Seat 2's board has top, left and right, so H-1-0 brings it to four sides and one point; the
// other two lines leave the box open.
INSTANTIATE_TEST_SUITE_P(Seats, FourSeatRoom,
                         ::testing::Values(FourSeatCase{"Seat3ClosesNothing", 3, "+  +\n\n+  +\n", {true, 0, 0}, 0},
                                           FourSeatCase{"Seat2ClosesABox", 2, "+--+\n|  |\n+  +\n", {true, 1, 0}, 1},
                                           FourSeatCase{"Seat0ClosesNothing", 0, "+  +\n\n+  +\n", {false, 0, 1}, 0}),
                         [](const auto& info) { return std::string(info.param.id); });

TEST(PersonsLine, OnlineLineNeverAsksForTheComputer) {
    ScenePtr scene = bareScene(4, 7);
    scene->hasVirtualPlayer = false;
    scene->matchState.setSide(1);
    scene->vmove(0, 0);
    EXPECT_EQ(scene->replyRequests, 0);
}

TEST(PersonsLine, EchoedLineChangesNothing) {
    ScenePtr scene = sceneFrom(
        "+--+  +\n"
        "|  |\n"
        "+  +  +\n");
    scene->matchState.setMover(1);
    scene->matchState.setSide(1);
    const auto hedge = scene->hedge;
    const auto sides = scene->boxSides;
    scene->hmove(0, 0);
    scene->vmove(0, 1);
    EXPECT_EQ(scene->hedge, hedge);
    EXPECT_EQ(scene->boxSides, sides);
    EXPECT_EQ(scene->sideToMove, 1);
    EXPECT_EQ(scene->replyRequests, 0);
    EXPECT_TRUE(scene->linesDrawn.empty());
}

TEST(MatchEnd, LocalMatchOnThe4x7BoardEndsWhenTheScoresSumTo28) {
    ScenePtr scene = sceneFrom(full4x7Without({"H-4-6"}), 14, 13);
    scene->matchState.setMover(1);
    scene->matchState.setSide(1);
    scene->hmove(4, 6);
    EXPECT_EQ(scene->gameOverCalls, 1);
    EXPECT_EQ(scene->gameOverScore0, 14);
    EXPECT_EQ(scene->gameOverScore1, 14);
    EXPECT_EQ(scene->replyRequests, 0);
}

TEST(MatchEnd, At27BoxesTheMatchGoesOn) {
    ScenePtr scene = sceneFrom(full4x7Without({"H-4-6", "V-3-7"}), 14, 12);
    scene->matchState.setMover(1);
    scene->matchState.setSide(1);
    scene->hmove(4, 6);  // box (3, 6) now has 3 sides; nothing completed
    EXPECT_EQ(scene->gameOverCalls, 0);
    EXPECT_EQ(scene->replyRequests, 1);
    scene->checkforgameover();
    EXPECT_EQ(scene->gameOverCalls, 0);
    scene->scores = {15, 13};
    scene->checkforgameover();
    EXPECT_EQ(scene->gameOverCalls, 1);
}

// Holding the call as a function lets one table cover methods with different names and arguments,
// all checked against the same untouched state.
struct RefusedCase {
    const char* id;
    std::function<void(gameScene&)> call;
};

class RefusedLines : public ::testing::TestWithParam<RefusedCase> {};

// Whatever a caller passes, a line off the board or already drawn changes nothing.
TEST_P(RefusedLines, LeaveTheBoardTheTurnAndTheScoresAlone) {
    ScenePtr scene = sceneFrom(
        "+--+  +  +  +  +  +  +\n"
        "\n"
        "+  +  +  +  +  +  +  +\n"
        "\n"
        "+  +  +  +  +  +  +  +\n"
        "\n"
        "+  +  +  +  +  +  +  +\n"
        "                     |\n"
        "+  +  +  +  +  +  +  +\n");
    scene->matchState.setSide(1);
    scene->matchState.setMover(1);
    const auto hedge = scene->hedge;
    const auto vedge = scene->vedge;
    const auto sides = scene->boxSides;
    GetParam().call(*scene);
    EXPECT_EQ(scene->hedge, hedge);
    EXPECT_EQ(scene->vedge, vedge);
    EXPECT_EQ(scene->boxSides, sides);
    EXPECT_EQ(scene->sideToMove, 1);
    EXPECT_EQ(scene->scores[0] + scene->scores[1], 0);
    EXPECT_TRUE(scene->linesDrawn.empty());
    EXPECT_TRUE(scene->movesSent().empty());
}

// On 4 x 7, horizontal lines run over rows 0-4 and columns 0-6, vertical ones over rows 0-3 and
// columns 0-7. Most limits are tested one step past the end: column 7 is refused for a horizontal
// line though V-3-7 exists, and row 4 for a vertical one though H-4-6 exists. The last case puts
// rows back to 4 after its call.
INSTANTIATE_TEST_SUITE_P(
    Board4x7, RefusedLines,
    ::testing::Values(
        RefusedCase{"SethedgeNegativeRow", [](gameScene& s) { s.sethedge(-1, 0); }},
        RefusedCase{"SethedgeNegativeCol", [](gameScene& s) { s.sethedge(0, -1); }},
        RefusedCase{"SethedgeRowPastBottom", [](gameScene& s) { s.sethedge(5, 0); }},
        RefusedCase{"SethedgeColPastRight", [](gameScene& s) { s.sethedge(0, 7); }},
        RefusedCase{"SethedgeDrawn", [](gameScene& s) { s.sethedge(0, 0); }},
        RefusedCase{"SetvedgeRowPastBottom", [](gameScene& s) { s.setvedge(4, 0); }},
        RefusedCase{"SetvedgeColPastRight", [](gameScene& s) { s.setvedge(0, 8); }},
        RefusedCase{"SetvedgeNegative", [](gameScene& s) { s.setvedge(-1, -1); }},
        RefusedCase{"SetvedgeDrawn", [](gameScene& s) { s.setvedge(3, 7); }},
        RefusedCase{"HmoveOffBoard", [](gameScene& s) { s.hmove(9, 9); }},
        RefusedCase{"VmoveOffBoard", [](gameScene& s) { s.vmove(-1, 3); }},
        RefusedCase{"TakeedgeOffBoard", [](gameScene& s) { s.takeedge(1, 5, 7); }},
        RefusedCase{"HorizontalEdgeDrawn", [](gameScene& s) { s.setHorizontalEdge(0, 0); }},
        RefusedCase{"HorizontalEdgeOffBoard", [](gameScene& s) { s.setHorizontalEdge(5, 0); }},
        RefusedCase{"VerticalEdgeOffBoard", [](gameScene& s) { s.setVerticalEdge(0, 8); }},
        RefusedCase{"CheckhOffBoard", [](gameScene& s) { s.checkh(12, 40); }},
        RefusedCase{"TakeboxOffBoard", [](gameScene& s) { s.takebox(4, 0); }},
        RefusedCase{"BoardLargerThanStorage", [](gameScene& s) { s.rows = 12; s.sethedge(11, 0); s.rows = 4; }}),
    [](const auto& info) { return std::string(info.param.id); });

// Both ends of the range are covered: 0 rows rises to 1, and 12 columns drop to kMaxCols. The
// corrected size is written back to the scene, so later loops over rows and cols stay within the
// arrays.
TEST(BoardState, ClearClampsASizeTheStorageCannotHold) {
    ScenePtr scene = bareScene(4, 7);
    scene->rows = 0;
    scene->cols = 12;
    scene->clearBoardState();
    EXPECT_EQ(scene->rows, 1);
    EXPECT_EQ(scene->cols, gameScene::kMaxCols);
}

// The four calls draw top, left, right and bottom of the only box, so its count must reach 4 with
// no view to show it on.
TEST(NoBoardView, RulesKeepTheStateWithoutDrawing) {
    ScenePtr scene = bareScene(1, 1);
    scene->sethedge(0, 0);
    scene->setvedge(0, 0);
    scene->setvedge(0, 1);
    scene->setHorizontalEdge(1, 0);  // announcing: shown and sent only with a view
    EXPECT_EQ(scene->boxSides[0][0], 4);
    EXPECT_TRUE(scene->linesDrawn.empty());
    EXPECT_TRUE(scene->boxesShown.empty());
    EXPECT_TRUE(scene->movesSent().empty());
}

TEST(Announcing, ShowsAndSendsWithoutCreditOrTurnChange) {
    ScenePtr scene = sceneFrom(
        "+--+\n"
        "|  |\n"
        "+  +\n");
    scene->matchState.setSide(1);
    scene->setHorizontalEdge(1, 0);
    EXPECT_EQ(scene->linesDrawn, (std::vector<std::string>{"H-1-0"}));
    EXPECT_EQ(scene->movesSent(), (std::vector<std::string>{"H-1-0"}));
    EXPECT_EQ(scene->boxesShown, (std::vector<std::string>{"B-0-0"}));
    EXPECT_EQ(scene->scores[0] + scene->scores[1], 0);
    EXPECT_EQ(scene->sideToMove, 1);
}

struct MakeBoxCase {
    const char* id;
    const char* position;
    bool found;
    const char* line;  // the one line checkMakeBox draws
};

class CheckMakeBox : public ::testing::TestWithParam<MakeBoxCase> {};

TEST_P(CheckMakeBox, DrawsTheMissingSideOfTheFirstThreeSidedBox) {
    const MakeBoxCase& k = GetParam();
    ScenePtr scene = sceneFrom(k.position);
    EXPECT_EQ(scene->checkMakeBox(), k.found);
    // checkMakeBox draws the line itself and returns whether it found one. When nothing is found
    // the expected list stays empty, so the empty line of that case is not compared.
    std::vector<std::string> expected;
    if (k.found) expected.push_back(k.line);
    EXPECT_EQ(scene->linesDrawn, expected);
}

// In FirstInRowOrder boxes (0, 0), (0, 1) and (1, 1) all have three sides; the scan must stop at
// (0, 0) and draw its top only. In NoneOpen the boxes have two sides and one, so nothing
// qualifies.
INSTANTIATE_TEST_SUITE_P(
    Positions, CheckMakeBox,
    ::testing::Values(MakeBoxCase{"MissingLeft", "+--+\n   |\n+--+\n", true, "V-0-0"},
                      MakeBoxCase{"MissingTop", "+  +\n|  |\n+--+\n", true, "H-0-0"},
                      MakeBoxCase{"MissingRight", "+--+\n|\n+--+\n", true, "V-0-1"},
                      MakeBoxCase{"MissingBottom", "+--+\n|  |\n+  +\n", true, "H-1-0"},
                      MakeBoxCase{"FirstInRowOrder", "+  +--+\n|  |  |\n+--+  +\n|  |  |\n+--+--+\n", true, "H-0-0"},
                      MakeBoxCase{"NoneOpen", "+--+  +\n|\n+  +--+\n", false, ""}),
    [](const auto& info) { return std::string(info.param.id); });

// Numbers are written without padding, so column 10 takes two digits. Readers must split at the
// dashes rather than count characters.
TEST(NodeNames, LinesAndBoxes) {
    EXPECT_EQ(gameScene::generateLineName(4, 6, true), "H-4-6");
    EXPECT_EQ(gameScene::generateLineName(3, 7, false), "V-3-7");
    EXPECT_EQ(gameScene::generateLineName(0, 10, true), "H-0-10");
    EXPECT_EQ(gameScene::generateBoxName(0, 0), "B-0-0");
    EXPECT_EQ(gameScene::generateBoxName(3, 6), "B-3-6");
}

}  // namespace
}  // namespace matchtest
