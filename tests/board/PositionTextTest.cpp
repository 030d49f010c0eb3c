// The position text format: what it accepts, and exactly how it refuses what it does not.
#include "BoardFixture.h"

namespace {

using gridlark::board::BoardPosition;
using gridlark::board::PositionError;

// The text alternates dot lines and box lines. Three lines are 2 x 1 + 1, so one row of boxes, and
// the seven characters of the first line are 3 x 2 + 1, so two columns.
TEST(PositionText, ReadsLinesAndSizeFromTheText) {
    BoardPosition p;
    PositionError error;
    ASSERT_TRUE(parsePosition("+--+  +\n|  |xy\n+  +--+\n", p, error)) << error.describe();
    EXPECT_EQ(p.rows, 1);
    EXPECT_EQ(p.cols, 2);
    EXPECT_EQ(p.hedge[0][0], 1);
    EXPECT_EQ(p.hedge[0][1], 0);
    EXPECT_EQ(p.hedge[1][0], 0);
    EXPECT_EQ(p.hedge[1][1], 1);
    // Vertical lines stand at columns 1, 4 and 7 of the box line. "|  |xy" stops at column 6, so
    // the last one counts as not drawn, and the "xy" inside the second box is accepted and has no
    // effect.
    EXPECT_EQ(p.vedge[0][0], 1);
    EXPECT_EQ(p.vedge[0][1], 1);
    EXPECT_EQ(p.vedge[0][2], 0);
}

TEST(PositionText, AcceptsMissingTrailingSpacesCrLfAndTrailingBlankLines) {
    BoardPosition p;
    PositionError error;
    // The empty second line stands for a box line with no verticals. The two blank lines at the
    // end must not be counted: five lines would be read as two rows instead of one.
    ASSERT_TRUE(parsePosition("+  +  +\r\n\r\n+  +  +   \n\n\n", p, error)) << error.describe();
    EXPECT_EQ(p.rows, 1);
    EXPECT_EQ(p.cols, 2);
}

TEST(PositionText, LargestBoardRoundTrips) {
    BoardPosition p;
    p.rows = 9;
    p.cols = 9;
    // There is one more row of horizontal lines than of boxes, and one more column of vertical
    // lines, hence the two loops with <= 9. In the chequered hedge pattern a shift by one row or
    // column changes the values.
    for (int r = 0; r <= 9; ++r)
        for (int c = 0; c < 9; ++c) p.hedge[r][c] = (r + c) % 2;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c <= 9; ++c) p.vedge[r][c] = (r * c) % 3 == 0;
    BoardPosition back;
    PositionError error;
    ASSERT_TRUE(parsePosition(formatPosition(p), back, error)) << error.describe();
    EXPECT_EQ(back.rows, 9);
    EXPECT_EQ(back.cols, 9);
    EXPECT_EQ(back.hedge, p.hedge);
    EXPECT_EQ(back.vedge, p.vedge);
}

TEST(PositionText, SetsSideCountsFromTheLines) {
    gridlark::board::Board b = boardFrom("+--+--+\n|  |\n+  +--+\n");
    // The left box has its top, left and right sides, the right box its top, left and bottom. The
    // vertical line between them counts for both.
    EXPECT_EQ(b.boxSides[0][0], 3);
    EXPECT_EQ(b.boxSides[0][1], 3);
    EXPECT_EQ(b.check(), "");
}

struct BadCase {
    const char* id;
    const char* text;
    const char* error;
};

class MalformedPosition : public ::testing::TestWithParam<BadCase> {};

TEST_P(MalformedPosition, IsRefusedNamingLineAndColumn) {
    BoardPosition p;
    PositionError error;
    EXPECT_FALSE(parsePosition(GetParam().text, p, error));
    EXPECT_EQ(error.describe(), GetParam().error);
}

// Lines and columns count from 1, and a line that is too short is reported one past its last
// character: "+  +" under a seven-wide first line fails at column 5. The limits follow from the
// sizes: ten rows make 2 x 10 + 1 = 21 lines, ten columns 3 x 10 + 1 = 31 characters.
INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedPosition,
    ::testing::Values(
        BadCase{"Empty", "", "line 1, column 1: no position: the input is empty"},
        BadCase{"EvenLineCount", "+  +\n\n+  +\n|  |\n", "line 4, column 1: a position has 2 x rows + 1 lines (3 to 19); found 4"},
        BadCase{"OneLine", "+  +\n", "line 1, column 1: a position has 2 x rows + 1 lines (3 to 19); found 1"},
        BadCase{"TenRows",
                "+  +\n\n+  +\n\n+  +\n\n+  +\n\n+  +\n\n+  +\n\n+  +\n\n+  +\n\n+  +\n\n+  +\n\n+  +\n",
                "line 21, column 1: at most 9 rows of boxes; found 10"},
        BadCase{"TenColumns", "+  +  +  +  +  +  +  +  +  +  +\n\n+  +  +  +  +  +  +  +  +  +  +\n",
                "line 1, column 31: at most 9 columns of boxes; found 10"},
        BadCase{"FirstLineWidth", "+  +-\n\n+  +\n", "line 1, column 6: line 1 must be 3 x cols + 1 characters wide, ending in '+'"},
        BadCase{"RaggedDotLine", "+  +  +\n\n+  +\n", "line 3, column 5: the line ends early; it must be as wide as line 1 (7 characters)"},
        BadCase{"LongDotLine", "+  +\n\n+  +  +\n", "line 3, column 5: the line is longer than line 1"},
        BadCase{"LongBoxLine", "+  +\n|  | |\n+  +\n", "line 2, column 5: the line is longer than line 1"},
        BadCase{"HalfALine", "+- +\n\n+  +\n", "line 1, column 3: expected \"--\" or two spaces for a horizontal line, found ' '"},
        BadCase{"WrongDot", "+  *\n\n+  +\n", "line 1, column 4: expected '+', found '*'"},
        BadCase{"WrongVertical", "+  +\n!  |\n+  +\n", "line 2, column 1: expected '|' or a space for a vertical line, found '!'"},
        BadCase{"TabInBox", "+  +\n|\t |\n+  +\n", "line 2, column 2: a box interior holds 0x09, which is not printable"}),
    [](const auto& info) { return std::string(info.param.id); });

}  // namespace
