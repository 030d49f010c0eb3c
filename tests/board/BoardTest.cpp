// The plain board: applying a line, crediting the mover, keeping the turn, refusals, the
// consistency check and line names.
#include "BoardFixture.h"

namespace {

using gridlark::board::Line;

// Tables of cases drive most of these tests: each case becomes a separate test that builds a small
// board, plays or spoils something on it, and compares the counts, owners and scores with the
// expected ones. Boards come either empty from a size or from a drawn position through
// boardFrom(), which sets the mover to seat 0 and the scores to 0. Many tests finish with check(),
// whose empty result means that the side counts, owners and scores agree with one another.
struct BorderCase {
    const char* id;
    Line line;
    std::vector<std::pair<int, int>> boxes;  // the boxes the line borders
};

class LineBorders : public ::testing::TestWithParam<BorderCase> {};

TEST_P(LineBorders, AddsOneSideToEachBorderedBoxOnly) {
    const BorderCase& k = GetParam();
    gridlark::board::Board b(4, 7);
    const gridlark::board::Applied applied = b.apply(k.line);
    EXPECT_TRUE(applied.applied);
    // No box on an empty board can close with its first line, so the mover does not get another
    // go.
    EXPECT_FALSE(applied.keepsTurn());
    int total = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 7; ++c) total += b.boxSides[r][c];
    EXPECT_EQ(total, static_cast<int>(k.boxes.size()));
    for (auto [r, c] : k.boxes) EXPECT_EQ(b.boxSides[r][c], 1) << "box " << r << "," << c;
    EXPECT_EQ(b.check(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Board4x7, LineBorders,
    ::testing::Values(BorderCase{"TopBorder", {true, 0, 3}, {{0, 3}}},
                      BorderCase{"BottomBorder", {true, 4, 6}, {{3, 6}}},
                      BorderCase{"LeftBorder", {false, 2, 0}, {{2, 0}}},
                      BorderCase{"RightBorder", {false, 1, 7}, {{1, 6}}},
                      BorderCase{"InnerHorizontal", {true, 2, 3}, {{1, 3}, {2, 3}}},
                      BorderCase{"InnerVertical", {false, 3, 4}, {{3, 3}, {3, 4}}}),
    [](const auto& info) { return std::string(info.param.id); });

struct CloseCase {
    const char* id;
    const char* position;
    Line line;
    int mover;
    std::vector<std::pair<int, int>> closed;  // in crediting order
};

class Closing : public ::testing::TestWithParam<CloseCase> {};

TEST_P(Closing, CreditsTheMoverWhoKeepsTheTurn) {
    const CloseCase& k = GetParam();
    gridlark::board::Board b = boardFrom(k.position);
    // Must follow boardFrom(), which puts seat 0 on move.
    b.mover = k.mover;
    const gridlark::board::Applied applied = b.apply(k.line);
    ASSERT_EQ(applied.closed, static_cast<int>(k.closed.size()));
    EXPECT_TRUE(applied.keepsTurn());
    EXPECT_EQ(b.mover, k.mover) << "the board never passes the turn itself";
    for (size_t i = 0; i < k.closed.size(); ++i) {
        EXPECT_EQ(applied.boxRow[i], k.closed[i].first);
        EXPECT_EQ(applied.boxCol[i], k.closed[i].second);
        EXPECT_EQ(b.owner[k.closed[i].first][k.closed[i].second], k.mover);
    }
    // The scores started at 0, so the mover's score equals the number of boxes closed by this one
    // line.
    EXPECT_EQ(b.scores[static_cast<size_t>(k.mover)], static_cast<int>(k.closed.size()));
    EXPECT_EQ(b.check(), "");
}

// The seats differ between the cases, 0, 1 and 3, so crediting a fixed seat would fail.
INSTANTIATE_TEST_SUITE_P(
    Positions, Closing,
    ::testing::Values(
        CloseCase{"OneBoxOnTheBorder", "+--+\n|  |\n+  +\n", {true, 1, 0}, 0, {{0, 0}}},
        // One line between two three-sided boxes: both to the same seat, above first.
        CloseCase{"TwoBoxesAtOnce", "+--+\n|  |\n+  +\n|  |\n+--+\n", {true, 1, 0}, 1, {{0, 0}, {1, 0}}},
        CloseCase{"LeftThenRight", "+--+--+\n|     |\n+--+--+\n", {false, 0, 1}, 3, {{0, 0}, {0, 1}}}),
    [](const auto& info) { return std::string(info.param.id); });

struct RefusedCase {
    const char* id;
    Line line;
};

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, ChangesNothing) {
    // One row of two boxes with two lines drawn, H-0-0 and V-0-0. Valid horizontal lines have rows
    // 0 to 1 and columns 0 to 1; valid vertical ones have row 0 and columns 0 to 2.
    gridlark::board::Board b = boardFrom("+--+  +\n|\n+  +  +\n");
    const gridlark::board::Board before = b;
    EXPECT_FALSE(b.apply(GetParam().line).applied);
    // mark() has to refuse the same lines as apply(), and both run before the comparison, so a
    // change made by either one shows.
    EXPECT_FALSE(b.mark(GetParam().line).applied);
    EXPECT_EQ(b.hedge, before.hedge);
    EXPECT_EQ(b.vedge, before.vedge);
    EXPECT_EQ(b.boxSides, before.boxSides);
}

// Row 1, column 0 is refused as a vertical line although the horizontal line with the same numbers
// exists and is free: the two directions have separate limits.
INSTANTIATE_TEST_SUITE_P(Lines, Refused,
                         ::testing::Values(RefusedCase{"AlreadyDrawn", {true, 0, 0}},
                                           RefusedCase{"RowBelowTheBoard", {true, 2, 0}},
                                           RefusedCase{"NegativeRow", {true, -1, 0}},
                                           RefusedCase{"ColumnPastTheEdge", {true, 0, 2}},
                                           RefusedCase{"VerticalPastTheEdge", {false, 0, 3}},
                                           RefusedCase{"VerticalRowPastTheEdge", {false, 1, 0}},
                                           RefusedCase{"NegativeColumn", {false, 0, -1}}),
                         [](const auto& info) { return std::string(info.param.id); });

TEST(Board, MarkCountsClosedBoxesWithoutCrediting) {
    gridlark::board::Board b = boardFrom("+--+\n|  |\n+  +\n");
    const gridlark::board::Applied applied = b.mark(Line{true, 1, 0});
    EXPECT_EQ(applied.closed, 1);
    EXPECT_EQ(b.scores[0], 0);
    EXPECT_EQ(b.owner[0][0], gridlark::board::kNoOwner);
    // A closed box without an owner is a consistent state, so marking lines does not upset the
    // check.
    EXPECT_EQ(b.check(), "");
}

TEST(Board, SeatWithoutAScoreSlotClosesABoxSafely) {
    gridlark::board::Board b = boardFrom("+--+\n|  |\n+  +\n");
    // Seat 7 has no entry in the scores. The box still counts as closed, but no score changes and
    // the box stays without an owner.
    b.mover = 7;
    EXPECT_EQ(b.apply(Line{true, 1, 0}).closed, 1);
    EXPECT_EQ(b.scores, (std::array<int, gridlark::board::kMaxSeats>{}));
    EXPECT_EQ(b.owner[0][0], gridlark::board::kNoOwner);
}

TEST(Board, ResetClampsTheSizeAndKeepsTheMover) {
    gridlark::board::Board b(4, 7);
    b.mover = 1;
    b.apply(Line{true, 0, 0});
    // Both sizes are out of range: 12 rows come down to the largest allowed number and 0 columns
    // go up to 1. The line drawn before is gone afterwards, while the mover stays.
    b.reset(12, 0);
    EXPECT_EQ(b.rows, gridlark::board::kMaxRows);
    EXPECT_EQ(b.cols, 1);
    EXPECT_EQ(b.freeLineCount(), b.lineCount());
    EXPECT_EQ(b.mover, 1);
}

TEST(Board, FullBoardAfterEveryLine) {
    gridlark::board::Board b(4, 7);
    // Horizontal lines are 5 rows of 7, which is 35, and vertical ones 4 rows of 8, which is 32;
    // together 67.
    EXPECT_EQ(b.lineCount(), 67);
    std::array<Line, gridlark::board::kMaxLines> free;
    // The list is taken once while the board is empty. It stays usable during the loop because
    // each line in it is drawn a single time.
    const int n = b.freeLines(free);
    ASSERT_EQ(n, 67);
    for (int i = 0; i < n; ++i) {
        EXPECT_FALSE(b.isFull());
        // The seats alternate even after a box is closed, which the board permits, so just the sum
        // of both scores is fixed: 4 times 7, or 28.
        b.mover = i % 2;
        b.apply(free[static_cast<size_t>(i)]);
    }
    EXPECT_TRUE(b.isFull());
    EXPECT_EQ(b.scores[0] + b.scores[1], 28);
    EXPECT_EQ(b.completeBoxCount(), 28);
    EXPECT_EQ(b.check(), "");
}

struct BreachCase {
    const char* id;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    void (*spoil)(gridlark::board::Board&);
    const char* message;
};

class Check : public ::testing::TestWithParam<BreachCase> {};

TEST_P(Check, NamesTheBreach) {
    // Box 0,0 is closed but has no owner, and box 0,1 has one side, the vertical line it shares
    // with box 0,0. The expected messages count from this position.
    gridlark::board::Board b = boardFrom("+--+  +\n|  |\n+--+  +\n");
    b.mover = 0;
    // The board passes the check before it is spoiled, so the message that follows comes from the
    // spoiling alone.
    ASSERT_EQ(b.check(), "");
    GetParam().spoil(b);
    EXPECT_EQ(b.check(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Breaches, Check,
    ::testing::Values(
        BreachCase{"SideCountOff", [](gridlark::board::Board& b) { b.boxSides[0][1] = 3; }, "box 0,1 counts 3 sides, 1 drawn"},
        BreachCase{"OwnerOfAnOpenBox", [](gridlark::board::Board& b) { b.owner[0][1] = 0; }, "box 0,1 is owned but not closed"},
        BreachCase{"OwnerOutOfRange", [](gridlark::board::Board& b) { b.owner[0][0] = 9; }, "box 0,0 has owner 9"},
        BreachCase{"OwnedBeyondTheScore", [](gridlark::board::Board& b) { b.owner[0][0] = 1; }, "seat 1 owns 1 boxes but scores 0"},
        BreachCase{"ScoresBeyondTheClosedBoxes", [](gridlark::board::Board& b) { b.scores[1] = 2; },
                   "scores add up to 2, more than the 1 closed boxes"}),
    [](const auto& info) { return std::string(info.param.id); });

struct NameCase {
    const char* text;
    bool valid;
    Line line;
};

class LineNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(LineNames, ReadBackWhatTheyName) {
    Line line;
    EXPECT_EQ(gridlark::board::parseLineName(GetParam().text, line), GetParam().valid) << GetParam().text;
    // For a refused name the test makes no claim about what is left in line.
    if (!GetParam().valid) return;
    EXPECT_EQ(line, GetParam().line);
    EXPECT_EQ(gridlark::board::lineName(line), GetParam().text);
}

// Numbers may have one or two digits, so V-0-10 reads while H-123-2 does not. A minus sign, a
// trailing dash, a missing part or another leading letter also makes a name invalid.
INSTANTIATE_TEST_SUITE_P(Names, LineNames,
                         ::testing::Values(NameCase{"H-4-6", true, {true, 4, 6}}, NameCase{"V-3-7", true, {false, 3, 7}},
                                           NameCase{"V-0-10", true, {false, 0, 10}}, NameCase{"B-0-0", false, {}},
                                           NameCase{"H-1", false, {}}, NameCase{"H--1-2", false, {}},
                                           NameCase{"H-1-2-", false, {}}, NameCase{"H-123-2", false, {}},
                                           NameCase{"H-1-x", false, {}}, NameCase{"", false, {}}));

}  // namespace
