// The lines the Expert tries where nothing can be taken: every line that gives nothing away (one
// edge line per box), then one line per chain or loop, smallest first; the table's line ahead of
// all; and the most a chain or loop handed over can bring its mover.
#include "BoardFixture.h"
#include "board/SearchBoard.h"
#include "board/Strands.h"

namespace {

// A drawn position in the search's own form.
struct Loaded {
    explicit Loaded(const char* text) : board(boardFrom(text)), geometry(board.rows, board.cols), sb(geometry) { sb.load(board); }
    gridlark::board::Board board;
    gridlark::board::Geometry geometry;
    gridlark::board::SearchBoard sb;
};

struct QuietCase {
    const char* id;
    const char* position;
    const char* first;  // the table's line, or "" for none
    Lines moves;
};

class QuietMoves : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietMoves, OneLinePerStrandAfterTheSafeLines) {
    const QuietCase& k = GetParam();
    const Loaded p(k.position);
    gridlark::board::Line first;
    const int firstId = gridlark::board::parseLineName(k.first, first) ? p.geometry.id(first) : -1;
    std::array<uint8_t, gridlark::board::kMaxLines> moves;
    const int n = gridlark::board::quietMoves(p.sb, firstId, moves);
    Lines names;
    for (int i = 0; i < n; ++i) names.push_back(gridlark::board::lineName(p.geometry.line(moves[static_cast<size_t>(i)])));
    EXPECT_EQ(names, k.moves);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, QuietMoves,
    ::testing::Values(
        QuietCase{"ChainOfOneByEitherSide", "+--+\n\n+--+\n", "", {"V-0-0"}},
        QuietCase{"ChainOfTwoByTheLineBetween", "+--+--+\n\n+--+--+\n", "", {"V-0-1"}},
        QuietCase{"ChainOfFiveByAnEnd", "+--+--+--+--+--+\n\n+--+--+--+--+--+\n", "", {"V-0-0"}},
        QuietCase{"LoopByOneLine", "+--+--+\n|     |\n+  +  +\n|     |\n+--+--+\n", "", {"V-0-1"}},
        // A chain of three above three boxes with one side each: the safe lines in scan order,
        // one edge line of each corner box only (V-1-0 and V-1-3 play as H-2-0 and H-2-2), then
        // the chain.
        QuietCase{"SafeLinesBeforeTheChain",
                  "+--+--+--+\n"
                  "\n"
                  "+--+--+--+\n"
                  "\n"
                  "+  +  +  +\n",
                  "",
                  {"H-2-0", "H-2-1", "H-2-2", "V-1-1", "V-1-2", "V-0-0"}},
        QuietCase{"TheTablesLineFirst",
                  "+--+--+--+\n"
                  "\n"
                  "+--+--+--+\n"
                  "\n"
                  "+  +  +  +\n",
                  "V-0-0",
                  {"V-0-0", "H-2-0", "H-2-1", "H-2-2", "V-1-1", "V-1-2"}},
        // A chain of one, of two and of three, apart by boxes with no side: one edge line of
        // each of those boxes first, then the single box, the pair (by its middle), the three.
        QuietCase{"SmallestSacrificeFirst",
                  "+--+  +--+--+  +--+--+--+\n"
                  "\n"
                  "+--+  +--+--+  +--+--+--+\n",
                  "",
                  {"H-0-1", "H-0-4", "V-0-0", "V-0-3", "V-0-5"}},
        // The table's line may be the edge line another would stand for.
        QuietCase{"TheTablesEdgeLineStandsForItsTwin",
                  "+--+--+--+\n"
                  "\n"
                  "+--+--+--+\n"
                  "\n"
                  "+  +  +  +\n",
                  "V-1-3",
                  {"V-1-3", "H-2-0", "H-2-1", "V-1-1", "V-1-2", "V-0-0"}}),
    [](const auto& info) { return std::string(info.param.id); });

// The most the mover can come to by handing over a chain or loop: a chain of n >= 3 or a loop
// of n >= 4 lets the taker keep control, so at most 2 - n (a loop 4 - n); smaller ones have no
// ceiling.
struct CeilingCase {
    const char* id;
    const char* position;
    int ceiling;
};

class Ceilings : public ::testing::TestWithParam<CeilingCase> {};

TEST_P(Ceilings, OfTheOnlyStrand) {
    const CeilingCase& k = GetParam();
    const Loaded p(k.position);
    std::array<uint8_t, gridlark::board::kMaxLines> moves;
    std::array<int8_t, gridlark::board::kMaxLines> ceilings;
    ASSERT_EQ(gridlark::board::quietMoves(p.sb, -1, moves, &ceilings), 1);
    EXPECT_EQ(ceilings[0], k.ceiling);
}

INSTANTIATE_TEST_SUITE_P(
    Strands, Ceilings,
    ::testing::Values(CeilingCase{"ChainOfTwo", "+--+--+\n\n+--+--+\n", gridlark::board::kNoCeiling},
                      CeilingCase{"ChainOfThree", "+--+--+--+\n\n+--+--+--+\n", -1},
                      CeilingCase{"ChainOfFive", "+--+--+--+--+--+\n\n+--+--+--+--+--+\n", -3},
                      CeilingCase{"LoopOfFour", "+--+--+\n|     |\n+  +  +\n|     |\n+--+--+\n", 0},
                      CeilingCase{"LoopOfSix", "+--+--+--+\n|        |\n+  +--+  +\n|        |\n+--+--+--+\n", -2}),
    [](const auto& info) { return std::string(info.param.id); });

}  // namespace
