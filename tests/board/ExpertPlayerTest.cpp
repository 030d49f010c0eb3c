// The Expert level: exact values against a brute-force search on small boards, hand-worked
// positions (keeping control with a sacrifice, taking everything, a full board), symmetry, and a
// whole turn under a tight budget or a cancel.
#include <cstdlib>
#include <thread>
#include <unordered_map>

#include "BoardFixture.h"
#include "board/ExpertPlayer.h"
#include "board/SearchBoard.h"

namespace {

using gridlark::board::ExpertPlayer;
using gridlark::board::Line;

// Plain negamax over every free line, memoised on the set of drawn lines: the oracle.
class BruteForce {
public:
    explicit BruteForce(const gridlark::board::Board& b) : geometry(b.rows, b.cols) {}

    int value(const gridlark::board::Board& b) {
        uint64_t key = 0;
        for (int id = 0; id < geometry.lines; ++id)
            if (b.isDrawn(geometry.line(id))) key |= uint64_t{1} << id;
        const auto found = memo.find(key);
        if (found != memo.end()) return found->second;
        int best = b.isFull() ? 0 : -1000;
        for (int id = 0; id < geometry.lines; ++id) {
            if (key >> id & 1) continue;
            gridlark::board::Board next = b;
            const int closed = next.apply(geometry.line(id)).closed;
            best = std::max(best, closed > 0 ? closed + value(next) : -value(next));
        }
        memo[key] = best;
        return best;
    }

private:
    gridlark::board::Geometry geometry;
    std::unordered_map<uint64_t, int> memo;
};

gridlark::board::Board randomPosition(int rows, int cols, int drawn, unsigned seed) {
    gridlark::board::Board b(rows, cols);
    std::srand(seed);
    std::array<Line, gridlark::board::kMaxLines> free;
    for (int i = 0; i < drawn; ++i) {
        const int n = b.freeLines(free);
        if (n == 0) break;
        b.apply(free[static_cast<size_t>(std::rand() % n)]);
    }
    return b;
}

struct SizeCase {
    const char* id;
    int rows, cols;
};

class AgainstBruteForce : public ::testing::TestWithParam<SizeCase> {};

// Every position of random games, from a few lines drawn to nearly full: the exact value, and
// the chosen line reaches it.
TEST_P(AgainstBruteForce, ValuesAndLinesAreExact) {
    const auto [id, rows, cols] = GetParam();
    ExpertPlayer expert(14);
    const int lines = gridlark::board::Board(rows, cols).lineCount();
    BruteForce oracle(gridlark::board::Board(rows, cols));  // values depend on the lines only: one memo serves all
    for (unsigned seed = 1; seed <= 20; ++seed) {
        for (int drawn = 0; drawn < lines; drawn += 3) {
            const gridlark::board::Board b = randomPosition(rows, cols, drawn, seed * 131 + static_cast<unsigned>(drawn));
            const int truth = oracle.value(b);
            ASSERT_EQ(expert.solve(b), truth) << id << " seed " << seed << " drawn " << drawn << "\n"
                                              << formatPosition(b);
            const gridlark::board::SearchResult best = expert.bestLine(b, ExpertPlayer::Clock::now() + std::chrono::seconds(5));
            if (b.isFull()) continue;
            ASSERT_TRUE(best.found);
            gridlark::board::Board after = b;
            const int closed = after.apply(best.line).closed;
            const int reached = closed > 0 ? closed + oracle.value(after) : -oracle.value(after);
            ASSERT_EQ(reached, truth) << id << " seed " << seed << " drawn " << drawn << ": "
                                      << gridlark::board::lineName(best.line) << " gives " << reached << "\n"
                                      << formatPosition(b);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SmallBoards, AgainstBruteForce,
                         ::testing::Values(SizeCase{"OneByFive", 1, 5}, SizeCase{"TwoByTwo", 2, 2},
                                           SizeCase{"TwoByThree", 2, 3}, SizeCase{"ThreeByTwo", 3, 2}),
                         [](const auto& info) { return std::string(info.param.id); });

struct TurnCase {
    const char* id;
    const char* position;
    int value;       // exact, for the side to move, of the boxes still open
    Lines turnStart;  // the first lines of the expert's turn
    size_t turnLength;
};

class HandWorked : public ::testing::TestWithParam<TurnCase> {};

TEST_P(HandWorked, ValueAndTurn) {
    const TurnCase& k = GetParam();
    gridlark::board::Board b = boardFrom(k.position);
    ExpertPlayer expert(16);
    EXPECT_EQ(expert.solve(b), k.value);
    // Asked, the search says the same without touching the board: the value (a capture the turn
    // must make included) and the turn it then plays.
    const gridlark::board::Board before = b;
    const gridlark::board::Answer asked = ExpertPlayer(16).ask(b, std::chrono::seconds(5));
    EXPECT_EQ(b.hedge, before.hedge);
    EXPECT_EQ(b.vedge, before.vedge);
    EXPECT_EQ(asked.value, k.value);
    EXPECT_EQ(asked.exact, k.turnLength > 0);
    EXPECT_EQ(asked.found, k.turnLength > 0);
    const Lines turn = namesOf(expert.turn(b, std::chrono::seconds(5)));
    ASSERT_EQ(turn.size(), k.turnLength) << ::testing::PrintToString(turn);
    EXPECT_EQ(Lines(turn.begin(), turn.begin() + static_cast<long>(k.turnStart.size())), k.turnStart);
    EXPECT_EQ(namesOf(asked.turn), turn);
    if (asked.found) {
        EXPECT_EQ(gridlark::board::lineName(asked.best), turn.front());
    }
    EXPECT_EQ(b.check(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Positions, HandWorked,
    ::testing::Values(
        // An opened chain of 5 above a closed chain of 5: take 3, decline the last 2 with the far
        // side, and the opponent must open the other chain: 3 - 2 + 5 = 6 (taking all 5 gives 0).
        TurnCase{"SacrificeTwoKeepsControl",
                 "+--+--+--+--+--+\n"
                 "|\n"
                 "+--+--+--+--+--+\n"
                 "\n"
                 "+--+--+--+--+--+\n",
                 6, {"V-0-1", "V-0-2", "V-0-3", "V-0-5"}, 4},
        // An opened loop of 4 (the top left two by two) above a closed chain of 5: decline all
        // four with the line between the two boxes that still have two sides, and the opponent
        // must open the chain: -4 + 5 = 1 (taking the loop gives 4 - 5 = -1).
        TurnCase{"DecliningAnOpenedLoopKeepsControl",
                 "+--+--+--+--+--+\n"
                 "|  |  |  |  |  |\n"
                 "+  +  +--+--+--+\n"
                 "|     |  |  |  |\n"
                 "+--+--+--+--+--+\n"
                 "\n"
                 "+--+--+--+--+--+\n",
                 1, {"V-1-1"}, 1},
        // An opened chain of 3 and a single box left: keeping control gains 1 - 2 + 1 = 0, taking
        // all 3 and giving the single box gains 2. Take everything, then hand over the box.
        TurnCase{"TakingEverythingIsRight",
                 "+--+--+--+\n"
                 "|\n"
                 "+--+--+--+\n"
                 "|  |  |\n"
                 "+--+--+  +\n",
                 2, {"V-0-1", "V-0-2", "V-0-3"}, 4},
        TurnCase{"FullBoard", "+--+--+\n|  |  |\n+--+--+\n", 0, {}, 0}),
    [](const auto& info) { return std::string(info.param.id); });

// The eight images of a square board (four of any other) have one value and one table key.
TEST(Symmetry, ImagesOfAPositionHaveOneValueAndOneKey) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        for (auto [rows, cols] : {std::pair{3, 3}, std::pair{2, 4}}) {
            const gridlark::board::Board b = randomPosition(rows, cols, 10, seed);
            const gridlark::board::Geometry g(rows, cols);
            gridlark::board::SearchBoard original(g);
            original.load(b);
            ExpertPlayer expert(16);
            const int value = expert.solve(b);
            for (int s = 1; s < g.symmetries; ++s) {
                gridlark::board::Board image(rows, cols);
                for (int id = 0; id < g.lines; ++id)
                    if (b.isDrawn(g.line(id))) image.apply(g.line(g.symmetry[s][id]));
                gridlark::board::SearchBoard mapped(g);
                mapped.load(image);
                EXPECT_EQ(mapped.key(), original.key()) << "symmetry " << s << "\n" << formatPosition(image);
                ExpertPlayer fresh(16);
                EXPECT_EQ(fresh.solve(image), value) << "symmetry " << s << "\n" << formatPosition(image);
            }
        }
    }
}

// A full 4 x 7 game against the cascade with a tight budget: every turn is legal and whole, and
// the board ends consistent.
TEST(ExpertTurn, PlaysWholeLegalTurnsOnTheFullBoardUnderATightBudget) {
    gridlark::board::Board b(4, 7);
    ExpertPlayer expert(16);
    srand48(5);
    gridlark::board::Lrand48Source random;
    while (!b.isFull()) {
        b.mover = 0;
        const gridlark::board::TurnLines turn = expert.turn(b, std::chrono::milliseconds(20));
        ASSERT_GT(turn.count, 0);
        if (b.isFull()) break;
        ASSERT_EQ(b.boxSides[0].size(), gridlark::board::Board::BoxGrid::value_type().size());
        b.mover = 1;
        gridlark::board::turn(b, random);
    }
    EXPECT_EQ(b.scores[0] + b.scores[1], 28);
    EXPECT_EQ(b.check(), "");
}

// Out of time on the empty 4 x 7 board, an answer is still a legal line that starts its turn, marked
// as an estimate.
TEST(ExpertAsk, ATightBudgetGivesALegalEstimate) {
    const gridlark::board::Board empty(4, 7);
    ExpertPlayer expert(16);
    const gridlark::board::Answer a = expert.ask(empty, std::chrono::milliseconds(5));
    ASSERT_TRUE(a.found);
    EXPECT_FALSE(a.exact);
    EXPECT_TRUE(empty.isLine(a.best));
    ASSERT_EQ(a.turn.count, 1);  // a line on an empty board closes nothing
    EXPECT_EQ(a.turn.lines[0], a.best);
    EXPECT_GT(a.nodes, 0u);
}

// Two players asked at once on two threads share nothing: each gives the exact answer it gives
// alone.
TEST(ExpertAsk, ConcurrentAsksOnTwoPlayersAgree) {
    const gridlark::board::Board b = randomPosition(3, 3, 9, 4);
    const gridlark::board::Answer alone = ExpertPlayer(16).ask(b, std::chrono::seconds(20));
    ASSERT_TRUE(alone.exact);
    gridlark::board::Answer first, second;
    std::thread one([&] { first = ExpertPlayer(16).ask(b, std::chrono::seconds(20)); });
    std::thread two([&] { second = ExpertPlayer(16).ask(b, std::chrono::seconds(20)); });
    one.join();
    two.join();
    for (const gridlark::board::Answer* a : {&first, &second}) {
        EXPECT_TRUE(a->exact);
        EXPECT_EQ(a->value, alone.value);
        EXPECT_EQ(namesOf(a->turn), namesOf(alone.turn));
    }
}

// A cancel from another thread ends the search early; the turn still ends in a legal line.
TEST(ExpertTurn, CancelFromAnotherThreadStillGivesALegalLine) {
    gridlark::board::Board b(4, 7);
    ExpertPlayer expert(16);
    std::thread canceller([&] { expert.cancel(); });
    canceller.join();
    const gridlark::board::TurnLines turn = expert.turn(b, std::chrono::seconds(30));
    ASSERT_EQ(turn.count, 1);
    EXPECT_TRUE(b.isDrawn(turn.lines[0]));
    expert.clearCancel();
}

}  // namespace
