// The Expert level on the 4 x 7 board: nodes per second of the exact search, the time to solve
// endgames of 16 to 30 free lines (and, to show where exact play ends, 34 to 46) (positions met in cascade-against-cascade games, stopped after
// a whole turn), and the win rate against the cascade over whole games from both seats.
// Counters: nodes/s, the share of positions solved exactly within the 1 s turn budget, median
// seconds per position, heap allocations per search, the win rate and the mean margin.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/board/CountingAllocator.h"
#include "board/Cascade.h"
#include "board/ExpertPlayer.h"
#include "tools/arena/Arena.h"

namespace {

constexpr int kRows = 4;
constexpr int kCols = 7;
constexpr int kPositionsPerSize = 12;
constexpr auto kTurnBudget = std::chrono::seconds(1);

int boxesWithThreeSides(const gridlark::board::Board& b) {
    int n = 0;
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < b.cols; ++c) n += b.boxSides[r][c] == 3;
    return n;
}

// Positions with `freeLines` lines left and nothing to take, from cascade games stopped after a
// whole turn: the side to move must choose a line, so the search has work to do.
std::vector<gridlark::board::Board> endgames(int freeLines) {
    std::vector<gridlark::board::Board> found;
    gridlark::board::Lrand48Source random;
    for (long seed = 1; static_cast<int>(found.size()) < kPositionsPerSize && seed < 10000; ++seed) {
        srand48(seed);
        gridlark::board::Board b(kRows, kCols);
        bool taken = false;
        while (!b.isFull() && !taken) {
            gridlark::board::Board copy = b;
            const gridlark::board::TurnLines turn = gridlark::board::turn(copy, random);
            // Replay the turn line by line, looking at every position it passes through.
            for (int i = 0; i < turn.count && !taken; ++i) {
                b.apply(turn.lines[static_cast<size_t>(i)]);
                if (b.freeLineCount() == freeLines && boxesWithThreeSides(b) == 0) {
                    found.push_back(b);
                    taken = true;
                }
            }
            b.mover = 1 - b.mover;
        }
    }
    return found;
}

void solvePositions(benchmark::State& state, const std::vector<gridlark::board::Board>& positions) {
    gridlark::board::ExpertPlayer expert;
    std::vector<double> seconds;
    uint64_t nodes = 0, allocations = 0, searches = 0;
    int exact = 0;
    for (auto _ : state) {
        for (const gridlark::board::Board& b : positions) {
            expert.clearTable();  // cold: nothing learnt from the previous position
            const uint64_t heapBefore = heapAllocations();
            const auto start = gridlark::board::ExpertPlayer::Clock::now();
            const gridlark::board::SearchResult r = expert.bestLine(b, start + kTurnBudget);
            const double took = std::chrono::duration<double>(gridlark::board::ExpertPlayer::Clock::now() - start).count();
            allocations += heapAllocations() - heapBefore;
            seconds.push_back(took);
            ++searches;
            nodes += r.nodes;
            exact += r.exact;
            benchmark::DoNotOptimize(r.line);
        }
    }
    std::sort(seconds.begin(), seconds.end());
    const double total = [&] {
        double t = 0;
        for (double s : seconds) t += s;
        return t;
    }();
    state.counters["nodes/s"] = total > 0 ? static_cast<double>(nodes) / total : 0;
    state.counters["exact_share"] = searches ? static_cast<double>(exact) / static_cast<double>(searches) : 0;
    state.counters["median_s"] = seconds.empty() ? 0 : seconds[seconds.size() / 2];
    state.counters["allocs/search"] = searches ? static_cast<double>(allocations) / static_cast<double>(searches) : 0;
}
void BM_SolveEndgame(benchmark::State& state) {
    solvePositions(state, endgames(static_cast<int>(state.range(0))));
}

BENCHMARK(BM_SolveEndgame)->Arg(16)->Arg(20)->Arg(24)->Arg(28)->Arg(30)->Arg(34)->Arg(38)->Arg(42)->Arg(46)->Iterations(1)->Unit(benchmark::kMillisecond);

// Games against the cascade, the expert first in half of them: (budget per turn in ms, games).
// 200 games at 100 ms take about ten minutes on one core; at the game's 800 ms, 40 games take
// about as long (every turn before the endgame uses its whole budget).
void BM_ArenaAgainstCascade(benchmark::State& state) {
    const auto budget = std::chrono::milliseconds(state.range(0));
    const int games = static_cast<int>(state.range(1));
    int wins = 0, draws = 0;
    long margin = 0;
    std::vector<double> expertTimes, easyTimes;
    for (auto _ : state) {
        srand48(7);
        gridlark::arena::Player expert(gridlark::arena::Level::Expert, budget), easy(gridlark::arena::Level::Easy, budget);
        for (int game = 0; game < games; ++game) {
            const gridlark::arena::GameResult r = gridlark::arena::playGame(expert, easy, kRows, kCols, game % 2 == 0, expertTimes, easyTimes);
            wins += r.scoreA > r.scoreB;
            draws += r.scoreA == r.scoreB;
            margin += r.scoreA - r.scoreB;
        }
    }
    state.counters["win_rate"] = static_cast<double>(wins) / games;
    state.counters["draw_rate"] = static_cast<double>(draws) / games;
    state.counters["mean_margin"] = static_cast<double>(margin) / games;
    state.counters["turn_p50_ms"] = 1000 * gridlark::arena::percentile(expertTimes, 0.5);
    state.counters["turn_max_ms"] = 1000 * gridlark::arena::percentile(expertTimes, 1.0);
}
BENCHMARK(BM_ArenaAgainstCascade)->Args({100, 200})->Args({800, 40})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
