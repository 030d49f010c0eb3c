// The lines the Expert tries where nothing can be taken: every line that gives nothing away, then
// one line per chain or loop, smallest first; the table's line ahead of all.
#include "BoardFixture.h"
#include "board/SearchBoard.h"
#include "board/Strands.h"

namespace {

struct QuietCase {
    const char* id;
    const char* position;
    const char* first;  // the table's line, or "" for none
    Lines moves;
};

class QuietMoves : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietMoves, OneLinePerStrandAfterTheSafeLines) {
    const QuietCase& k = GetParam();
    const gridlark::board::Board b = boardFrom(k.position);
    const gridlark::board::Geometry g(b.rows, b.cols);
    gridlark::board::SearchBoard sb(g);
    sb.load(b);
    gridlark::board::Line first;
    const int firstId = gridlark::board::parseLineName(k.first, first) ? g.id(first) : -1;
    std::array<uint8_t, gridlark::board::kMaxLines> moves;
    const int n = gridlark::board::quietMoves(sb, firstId, moves);
    Lines names;
    for (int i = 0; i < n; ++i) names.push_back(gridlark::board::lineName(g.line(moves[static_cast<size_t>(i)])));
    EXPECT_EQ(names, k.moves);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, QuietMoves,
    ::testing::Values(
        QuietCase{"ChainOfOneByEitherSide", "+--+\n\n+--+\n", "", {"V-0-0"}},
        QuietCase{"ChainOfTwoByTheLineBetween", "+--+--+\n\n+--+--+\n", "", {"V-0-1"}},
        QuietCase{"ChainOfFiveByAnEnd", "+--+--+--+--+--+\n\n+--+--+--+--+--+\n", "", {"V-0-0"}},
        QuietCase{"LoopByOneLine", "+--+--+\n|     |\n+  +  +\n|     |\n+--+--+\n", "", {"V-0-1"}},
        // A chain of three above three boxes with one side each: the seven safe lines in scan
        // order, then the chain.
        QuietCase{"SafeLinesBeforeTheChain",
                  "+--+--+--+\n"
                  "\n"
                  "+--+--+--+\n"
                  "\n"
                  "+  +  +  +\n",
                  "",
                  {"H-2-0", "H-2-1", "H-2-2", "V-1-0", "V-1-1", "V-1-2", "V-1-3", "V-0-0"}},
        QuietCase{"TheTablesLineFirst",
                  "+--+--+--+\n"
                  "\n"
                  "+--+--+--+\n"
                  "\n"
                  "+  +  +  +\n",
                  "V-0-0",
                  {"V-0-0", "H-2-0", "H-2-1", "H-2-2", "V-1-0", "V-1-1", "V-1-2", "V-1-3"}},
        // A chain of one, of two and of three, apart by boxes with no side: the four lines of
        // those boxes first, then the single box, the pair (by its middle), the three.
        QuietCase{"SmallestSacrificeFirst",
                  "+--+  +--+--+  +--+--+--+\n"
                  "\n"
                  "+--+  +--+--+  +--+--+--+\n",
                  "",
                  {"H-0-1", "H-0-4", "H-1-1", "H-1-4", "V-0-0", "V-0-3", "V-0-5"}}),
    [](const auto& info) { return std::string(info.param.id); });

}  // namespace
