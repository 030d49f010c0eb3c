// The Easy level's cascade on the plain board, on known positions: each case is a position in
// the gridlark-position text format and the exact lines of one whole computer turn. The same
// table runs through the match scene's computer seat in SceneCascadeTest.cpp.
#include <cstdlib>

#include "BoardFixture.h"
#include "CascadeCases.h"

namespace {

class ComputerTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(ComputerTurn, DrawsExactlyTheseLines) {
    const TurnCase& k = GetParam();
    gridlark::board::Board b = boardFrom(k.position, k.score0, k.score1);
    srand48(1);
    gridlark::board::Lrand48Source random;
    EXPECT_EQ(namesOf(gridlark::board::turn(b, random)), k.expected);
    EXPECT_EQ(b.check(), "");
}

INSTANTIATE_TEST_SUITE_P(Positions, ComputerTurn, ::testing::ValuesIn(kCascadeCases),
                         [](const auto& info) { return std::string(info.param.id); });

struct SafeCaptureCase {
    const char* id;
    const char* position;
    Lines taken;  // what takesafe3s alone draws
};

class TakeSafe3s : public ::testing::TestWithParam<SafeCaptureCase> {};

TEST_P(TakeSafe3s, TakesBoxesWhoseLastSideOpensNothing) {
    gridlark::board::Board b = boardFrom(GetParam().position);
    ScriptedRandom random({});
    gridlark::board::CascadeScratch scratch;
    gridlark::board::Cascade cascade(b, random, scratch);
    cascade.takesafe3s();
    EXPECT_EQ(namesOf(cascade.drawn), GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, TakeSafe3s,
    ::testing::Values(
        SafeCaptureCase{"MissingSideOnTheBorder", "+--+  +  +\n   |\n+--+  +  +\n", {"V-0-0"}},
        SafeCaptureCase{"NeighbourWithNoSide", "+  +--+  +\n      |\n+  +--+  +\n", {"V-0-1"}},
        SafeCaptureCase{"NeighbourWithOneSide", "+--+--+  +\n      |\n+  +--+  +\n", {"V-0-1"}},
        SafeCaptureCase{"NeighbourWithThreeSides", "+--+--+  +\n|     |\n+--+--+  +\n", {"V-0-1"}},
        // The chain opening: the missing side leads into a two-sided box and is left alone.
        SafeCaptureCase{"ChainOpeningLeft", "+--+--+  +\n      |\n+--+--+  +\n", {}},
        SafeCaptureCase{"MissingBottomIntoOneSidedBox", "+--+\n|  |\n+  +\n\n+--+\n", {"H-1-0"}},
        SafeCaptureCase{"MissingTopIntoTwoSidedBox", "+--+\n|\n+  +\n|  |\n+--+\n", {}}),
    [](const auto& info) { return std::string(info.param.id); });

// The first line on an empty 4 x 7 board comes from the three draws: direction, start row, start
// column, in that order; every line is safe there, so it is the line at the start itself.
struct FirstLineCase {
    const char* id;
    std::vector<double> draws;
    const char* line;
};

class FirstLine : public ::testing::TestWithParam<FirstLineCase> {};

TEST_P(FirstLine, IsTheLineAtTheRandomStart) {
    gridlark::board::Board b(4, 7);
    ScriptedRandom random(GetParam().draws);
    EXPECT_EQ(namesOf(gridlark::board::turn(b, random)), Lines{GetParam().line});
    EXPECT_EQ(random.used, 3u);
}

INSTANTIATE_TEST_SUITE_P(
    EmptyBoard, FirstLine,
    ::testing::Values(FirstLineCase{"HorizontalAtTheOrigin", {0.0, 0.0, 0.0}, "H-0-0"},
                      FirstLineCase{"JustBelowHalfIsHorizontal", {0.4999, 0.5, 0.5}, "H-2-3"},
                      FirstLineCase{"HalfIsVertical", {0.5, 0.5, 0.5}, "V-2-3"},
                      // r0 = floor(4 x 0.99) = 3, c0 = floor(7 x 0.99) = 6: never row 4 or column 7.
                      FirstLineCase{"LargestDrawsStayOnTheBoard", {0.99, 0.99, 0.99}, "V-3-6"},
                      FirstLineCase{"RowAndColumnFromTheirOwnDraws", {0.1, 0.26, 0.9}, "H-1-6"}),
    [](const auto& info) { return std::string(info.param.id); });

// A safe line is taken from the random start in scan order, wrapping at the end of the lines.
TEST(FirstLine, ScanFromTheStartSkipsUnsafeLinesAndWraps) {
    // 2 x 1 boxes, box (1, 0) has two sides: H(1, 0) and H(2, 0) are unsafe. From H(1, 0),
    // the horizontal scan wraps to H(0, 0).
    gridlark::board::Board b = boardFrom("+  +\n\n+  +\n|  |\n+  +\n");
    ScriptedRandom random({0.0, 0.5, 0.0});
    EXPECT_EQ(namesOf(gridlark::board::turn(b, random)), Lines{"H-0-0"});
}

TEST(ComputerTurn, CapturesEveryThreeSidedBoxThenPlaysASafeLine) {
    // The top chain is open at (0, 0); below it, every line is safe.
    const char* position =
        "+--+--+--+--+--+\n"
        "|\n"
        "+--+--+--+--+--+\n"
        "\n"
        "+  +  +  +  +  +\n";
    for (long seed = 0; seed < 16; ++seed) {
        gridlark::board::Board b = boardFrom(position);
        srand48(seed);
        gridlark::board::Lrand48Source random;
        const Lines lines = namesOf(gridlark::board::turn(b, random));
        ASSERT_EQ(lines.size(), 6u) << "seed " << seed;
        EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5), (Lines{"V-0-1", "V-0-2", "V-0-3", "V-0-4", "V-0-5"}));
        EXPECT_EQ(b.scores[0], 5);
        EXPECT_EQ(boxesWithSides(b, 3), 0) << "seed " << seed << " gave a box away with " << lines.back();
    }
}

// Fault mended: the captures spoil the chosen safe line (box (0, 3) gets a second side), so the
// computer searches again instead of handing (0, 3) over.
TEST(ComputerTurn, SafeLineSpoiledByTheCapturesIsReplacedBySafeOne) {
    gridlark::board::Board b = boardFrom(
        "+--+--+--+--+\n"
        "|\n"
        "+--+--+--+  +\n"
        "\n"
        "+  +  +  +  +\n");
    // Horizontal from (1, 3): H(1, 3) is safe before the captures (box (0, 3) has one side)
    // and gives (0, 3) its third side after them. The second search, horizontal from (0, 0),
    // finds H(2, 0).
    ScriptedRandom random({0.0, 0.5, 0.75, 0.0, 0.0, 0.0});
    const Lines lines = namesOf(gridlark::board::turn(b, random));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3), (Lines{"V-0-1", "V-0-2", "V-0-3"}));
    EXPECT_EQ(lines.back(), "H-2-0");
    EXPECT_EQ(boxesWithSides(b, 3), 0) << lines.back();
    EXPECT_EQ(random.used, 6u) << "the quiet-line search ran a second time";
}

// Whole games against random lines: while a safe line is left once the open boxes are taken,
// the computer never gives a box its third side.
TEST(ComputerTurn, NeverGivesAThirdSideWhileASafeLineExists) {
    for (long seed = 0; seed < 40; ++seed) {
        srand48(seed);
        gridlark::board::Lrand48Source random;
        gridlark::board::Board b(4, 7);
        while (!b.isFull()) {
            b.mover = 0;
            gridlark::board::turn(b, random);
            if (b.isFull()) break;
            gridlark::board::CascadeScratch scratch;
            gridlark::board::Cascade probe(b, random, scratch);
            bool safeLineLeft = false;
            for (int r = 0; r <= 4 && !safeLineLeft; ++r)
                for (int c = 0; c <= 7 && !safeLineLeft; ++c)
                    safeLineLeft = probe.safehedge(r, c) || probe.safevedge(r, c);
            if (boxesWithSides(b, 3) > 0) {
                EXPECT_FALSE(safeLineLeft) << "seed " << seed << ": a box was given away with safe lines left";
            }
            // The opponent: random free lines for its whole turn.
            b.mover = 1;
            for (;;) {
                std::array<gridlark::board::Line, gridlark::board::kMaxLines> free;
                const int n = b.freeLines(free);
                if (n == 0 || !b.apply(free[static_cast<size_t>(lrand48() % n)]).keepsTurn()) break;
            }
        }
        EXPECT_EQ(b.scores[0] + b.scores[1], 28) << "seed " << seed;
        EXPECT_EQ(b.check(), "");
    }
}

struct LastResortCase {
    const char* id;
    const char* position;
    Lines drawn;
    bool anotherTurn;
};

class LastResort : public ::testing::TestWithParam<LastResortCase> {};

TEST_P(LastResort, DrawsTheFirstFreeLineAndAsksAgainOnlyAfterAClosedBox) {
    gridlark::board::Board b = boardFrom(GetParam().position);
    ScriptedRandom random({});
    gridlark::board::CascadeScratch scratch;
    gridlark::board::Cascade cascade(b, random, scratch);
    cascade.makeanymove();
    EXPECT_EQ(namesOf(cascade.drawn), GetParam().drawn);
    EXPECT_EQ(cascade.anotherTurn, GetParam().anotherTurn);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, LastResort,
    ::testing::Values(LastResortCase{"FullBoardDrawsNothing", "+--+--+\n|  |  |\n+--+--+\n", {}, false},
                      LastResortCase{"ClosingABoxAsksForAnotherTurn", "+--+--+\n|  |  |\n+--+  +\n", {"H-1-1"}, true},
                      LastResortCase{"VerticalWhenEveryHorizontalIsDrawn", "+--+--+\n|  |\n+--+--+\n", {"V-0-2"}, true},
                      LastResortCase{"ClosingNothingPassesTheTurn", "+  +\n\n+  +\n", {"H-0-0"}, false}),
    [](const auto& info) { return std::string(info.param.id); });

}  // namespace
