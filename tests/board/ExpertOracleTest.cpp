// The Expert's exact search against plain oracles: on small boards every position at all, valued
// by retrograde analysis of every subset of the lines (no theory); on 4 x 7 a table of endgames
// whose values that same analysis gave once (tests/board/data/endgames-4x7.txt, made by
// gridlark-position-set --plain-values), and a table of positions with 34 free lines, beyond that
// analysis, valued by the search as it stood before its rework (tests/board/data/far-4x7.txt).
// Both the value and the line the search picks must hold.
#include <cstdlib>
#include <fstream>

#include "BoardFixture.h"
#include "board/ExpertPlayer.h"
#include "board/PositionText.h"
#include "board/Retrograde.h"
#include "board/SearchBoard.h"

namespace {

using gridlark::board::Board;
using gridlark::board::ExpertPlayer;

const auto kNoLimit = ExpertPlayer::Clock::time_point::max();

// The board with the lines of `mask` drawn, bit i for line id i.
Board withLines(const gridlark::board::Geometry& g, uint32_t mask) {
    Board b(g.rows, g.cols);
    for (int id = 0; id < g.lines; ++id)
        if (mask >> id & 1) b.mark(g.line(id));
    return b;
}

// The search's value and line for `b` agree with the oracle's.
void expectExact(ExpertPlayer& expert, const gridlark::board::Retrograde& oracle, const Board& b, const std::string& id) {
    const gridlark::board::SearchResult r = expert.solveBy(b, kNoLimit);
    const int truth = oracle.value(b);
    if (b.isFull()) {
        EXPECT_FALSE(r.found) << id;
        return;
    }
    ASSERT_TRUE(r.exact) << id;
    ASSERT_EQ(r.value, truth) << id << "\n" << formatPosition(b);
    ASSERT_EQ(oracle.valueAfter(b, r.line), truth) << id << ": " << gridlark::board::lineName(r.line) << "\n" << formatPosition(b);
}

struct SizeCase {
    const char* id;
    int rows, cols;
};

class EveryPosition : public ::testing::TestWithParam<SizeCase> {};

TEST_P(EveryPosition, ValueAndLineMatchTheOracle) {
    const auto [id, rows, cols] = GetParam();
    const gridlark::board::Geometry g(rows, cols);
    const gridlark::board::Retrograde oracle{Board(rows, cols)};
    ASSERT_TRUE(oracle.valid());
    ExpertPlayer expert(16);
    for (uint32_t mask = 0; mask < (uint32_t{1} << g.lines); ++mask)
        expectExact(expert, oracle, withLines(g, mask), std::string(id) + " lines " + std::to_string(mask));
}

INSTANTIATE_TEST_SUITE_P(SmallBoards, EveryPosition,
                         ::testing::Values(SizeCase{"OneByFive", 1, 5}, SizeCase{"FiveByOne", 5, 1},
                                           SizeCase{"TwoByTwo", 2, 2}, SizeCase{"TwoByThree", 2, 3},
                                           SizeCase{"ThreeByTwo", 3, 2}),
                         [](const auto& info) { return std::string(info.param.id); });

// 3 x 3 has 2^24 positions: from a few starts with five lines drawn, the oracle values every
// position that follows, and the search is checked on a spread of them, some of every number of
// lines drawn.
TEST(ThreeByThree, SampledPositionsMatchTheOracle) {
    const gridlark::board::Geometry g(3, 3);
    ExpertPlayer expert(18);
    std::srand(23);
    auto randomLines = [&](uint32_t from, int count) {
        for (int n = 0; n < count;) {
            const uint32_t bit = uint32_t{1} << (std::rand() % g.lines);
            if (from & bit) continue;
            from |= bit;
            ++n;
        }
        return from;
    };
    for (int start = 0; start < 4; ++start) {
        const uint32_t drawn = randomLines(0, 5);
        const gridlark::board::Retrograde oracle{withLines(g, drawn)};
        ASSERT_TRUE(oracle.valid());
        for (int more = 0; more <= g.lines - 5; ++more)
            for (int sample = 0; sample < 8; ++sample)
                expectExact(expert, oracle, withLines(g, randomLines(drawn, more)), "3x3 lines " + std::to_string(drawn));
    }
}

struct KnownEndgame {
    int value;
    std::string position;
};

std::vector<KnownEndgame> knownValues(const std::string& file) {
    std::vector<KnownEndgame> cases;
    std::ifstream in(std::string(GRIDLARK_BOARD_TEST_DATA "/") + file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        cases.push_back({std::atoi(line.substr(0, space).c_str()), line.substr(space + 1)});
    }
    return cases;
}

// The search's value and line for each of a table's positions agree with the table.
void expectKnownValues(const std::vector<KnownEndgame>& cases) {
    ExpertPlayer expert(18);
    for (const KnownEndgame& k : cases) {
        Board b;
        std::string error;
        ASSERT_TRUE(gridlark::board::parseDrawnLines(k.position, b, error)) << error;
        const gridlark::board::SearchResult r = expert.solveBy(b, kNoLimit);
        ASSERT_TRUE(r.exact);
        EXPECT_EQ(r.value, k.value) << k.position << "\n" << formatPosition(b);
        // The line it picks keeps that value.
        Board after = b;
        const int closed = after.apply(r.line).closed;
        const int reached = closed > 0 ? closed + expert.solve(after) : -expert.solve(after);
        EXPECT_EQ(reached, k.value) << k.position << ": " << gridlark::board::lineName(r.line);
    }
}

// Endgames of random and cascade games on the real board, 16 to 24 free lines.
TEST(FourBySeven, KnownEndgameValues) {
    const std::vector<KnownEndgame> cases = knownValues("endgames-4x7.txt");
    ASSERT_GE(cases.size(), 40u);
    expectKnownValues(cases);
}

// Random play's positions with 34 free lines, where the search also asks the table about a
// node's children before it searches them.
TEST(FourBySeven, FarFromTheEndValues) {
    const std::vector<KnownEndgame> cases = knownValues("far-4x7.txt");
    ASSERT_EQ(cases.size(), 6u);
    expectKnownValues(cases);
}

}  // namespace
