// One whole turn of the computer opponent (makemove, plus the extra turn its last resort may
// take), with no board view, on positions met in played games of the 4 x 7 board.
// Reported: time per turn (Google Benchmark's mean, and the median over positions) and heap
// allocations per turn, counted by the replaced global operator new.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "bench/board/CountingAllocator.h"
#include "engine/Log.h"
#include "match/gameScene.h"

namespace {

constexpr int kRows = 4;
constexpr int kCols = 7;
constexpr int kGames = 24;

// The scene with the match controller left out: the reply request only marks another turn.
class BenchScene : public gameScene {
public:
    int replyRequests = 0;
    void gameOver(int, int) override {}
    void makemovewrapper() override { ++replyRequests; }
    void wholeTurn() {
        for (int turn = 0; turn <= rows * cols; ++turn) {
            const int asked = replyRequests;
            makemove();
            if (replyRequests == asked) return;
        }
    }
};

struct Snapshot {
    std::remove_reference_t<decltype(gameScene::hedge)> hedge;
    std::remove_reference_t<decltype(gameScene::vedge)> vedge;
    std::remove_reference_t<decltype(gameScene::boxSides)> boxSides;
    std::remove_reference_t<decltype(gameScene::scores)> scores;
};

Snapshot snapshotOf(const gameScene& s) { return {s.hedge, s.vedge, s.boxSides, s.scores}; }

void restore(gameScene& s, const Snapshot& p, long seed) {
    s.hedge = p.hedge;
    s.vedge = p.vedge;
    s.boxSides = p.boxSides;
    s.scores = p.scores;
    s.matchState.setSide(s.computerSide);
    s.matchState.setMover(s.computerSide);
    srand48(seed);
}

bool randomFreeLine(gameScene& s) {
    for (;;) {
        const bool horizontal = lrand48() % 2 == 0;
        const int r = static_cast<int>(lrand48() % (horizontal ? kRows + 1 : kRows));
        const int c = static_cast<int>(lrand48() % (horizontal ? kCols : kCols + 1));
        if (horizontal ? s.hedge[r][c] > 0 : s.vedge[r][c] > 0) continue;
        horizontal ? s.hmove(r, c) : s.vmove(r, c);
        return true;
    }
}

// Positions before each computer turn of games against an opponent that plays the same
// cascade half of the time and a random free line otherwise.
std::vector<Snapshot> playedPositions(BenchScene& s) {
    std::vector<Snapshot> positions;
    for (long game = 0; game < kGames; ++game) {
        srand48(1000 + game);
        s.clearBoardState();
        while (!s.isBoardFull()) {
            positions.push_back(snapshotOf(s));
            s.matchState.giveTurnTo(0);
            s.wholeTurn();
            if (s.isBoardFull()) break;
            s.matchState.giveTurnTo(1);
            if (lrand48() % 2 == 0) {
                s.matchState.setSide(s.computerSide);  // the same cascade, its boxes credited to seat 1
                s.wholeTurn();
            } else {
                randomFreeLine(s);
            }
        }
    }
    return positions;
}

struct Fixture {
    BenchScene* scene = new BenchScene();
    std::vector<Snapshot> positions;
    int logLines = 0;
    Fixture() {
        engine::setLogSink([this](const std::string&) { ++logLines; });
        scene->rows = kRows;
        scene->cols = kCols;
        scene->hasVirtualPlayer = true;
        positions = playedPositions(*scene);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_RestoreOnly(benchmark::State& state) {
    Fixture& f = fixture();
    size_t i = 0;
    for (auto _ : state) {
        restore(*f.scene, f.positions[i], static_cast<long>(i));
        benchmark::DoNotOptimize(f.scene->boxSides);
        i = (i + 1) % f.positions.size();
    }
}
BENCHMARK(BM_RestoreOnly);

void BM_ComputerTurn(benchmark::State& state) {
    Fixture& f = fixture();
    size_t i = 0;
    const uint64_t allocsBefore = heapAllocations();
    const int logBefore = f.logLines;
    for (auto _ : state) {
        restore(*f.scene, f.positions[i], static_cast<long>(i));
        f.scene->wholeTurn();
        benchmark::DoNotOptimize(f.scene->hedge);
        i = (i + 1) % f.positions.size();
    }
    const double turns = static_cast<double>(state.iterations());
    state.counters["positions"] = static_cast<double>(f.positions.size());
    state.counters["allocs_per_turn"] = static_cast<double>(heapAllocations() - allocsBefore) / turns;
    state.counters["log_lines_per_turn"] = (f.logLines - logBefore) / turns;
}
BENCHMARK(BM_ComputerTurn);

// Where the turns' allocations come from: the engine's log builds a std::string per line, which
// allocates once the line is longer than the string's inline buffer (15 characters).
void BM_EngineLogLine(benchmark::State& state) {
    fixture();  // installs the counting log sink
    const uint64_t allocsBefore = heapAllocations();
    for (auto _ : state) engine::log("makemove move %d", 17);
    state.counters["allocs_per_line"] =
        static_cast<double>(heapAllocations() - allocsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineLogLine);

// The median over positions of the time one turn takes there (restore cost taken off).
void BM_ComputerTurnMedian(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kRepeats = 200;
    Fixture& f = fixture();
    std::vector<double> perPosition(f.positions.size());
    for (auto _ : state) {
        for (size_t i = 0; i < f.positions.size(); ++i) {
            const auto t0 = Clock::now();
            for (int k = 0; k < kRepeats; ++k) restore(*f.scene, f.positions[i], k);
            const auto t1 = Clock::now();
            for (int k = 0; k < kRepeats; ++k) {
                restore(*f.scene, f.positions[i], k);
                f.scene->wholeTurn();
                benchmark::DoNotOptimize(f.scene->hedge);
            }
            const auto t2 = Clock::now();
            const double restoreNs = std::chrono::duration<double, std::nano>(t1 - t0).count();
            const double turnNs = std::chrono::duration<double, std::nano>(t2 - t1).count();
            perPosition[i] = (turnNs - restoreNs) / kRepeats;
        }
    }
    // The rules' own share: allocations in the turns that wrote no log line.
    uint64_t quietAllocs = 0;
    for (size_t i = 0; i < f.positions.size(); ++i) {
        restore(*f.scene, f.positions[i], static_cast<long>(i));
        const uint64_t a = heapAllocations();
        const int lines = f.logLines;
        f.scene->wholeTurn();
        if (f.logLines == lines) quietAllocs += heapAllocations() - a;
    }
    state.counters["allocs_in_turns_without_log"] = static_cast<double>(quietAllocs);
    std::sort(perPosition.begin(), perPosition.end());
    state.counters["median_ns"] = perPosition[perPosition.size() / 2];
    state.counters["p90_ns"] = perPosition[perPosition.size() * 9 / 10];
    state.counters["max_ns"] = perPosition.back();
}
BENCHMARK(BM_ComputerTurnMedian)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
