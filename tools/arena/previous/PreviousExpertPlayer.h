// The arena's frozen copy of the Expert level as it stood before its rework (see
// PreviousSearchBoard.h).
//
// The computer's Expert level. Where it can, it plays exactly: negamax with alpha-beta on the net
// score of the boxes still open, a transposition table keyed by the line set (the same key for
// every symmetric image of the board), move ordering, and the standard chain and loop analysis,
// so that open chains and loops are taken or declined as units and endgames made only of chains
// and loops are valued by rule. Where the exact search cannot finish in its share of the budget,
// an iterative-deepening search with the same analysis and that rule at its horizon plays for
// control of the long-chain parity. Nothing is allocated inside the search: the tables are made
// once, when the player is made.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "board/Board.h"
#include "board/Cascade.h"
#include "tools/arena/previous/PreviousSearchBoard.h"
#include "tools/arena/previous/PreviousTranspositionTable.h"

namespace gridlark::previous {

using board::Applied;
using board::Board;
using board::Line;
using board::TurnLines;

struct SearchResult {
    Line line{};
    bool found = false;    // false only on a full board
    int value = 0;         // net boxes of those still open, for the side to move (0 for a forced
                           // capture, which is taken without a search)
    bool exact = false;    // value and line are proven
    int depth = 0;         // deepest completed depth of the heuristic search (0: exact or forced)
    uint64_t nodes = 0;
};

struct TurnReport {
    int lines = 0;
    bool exact = true;     // every search of the turn finished exactly
    int value = 0;         // value of the first search of the turn
    int depth = 0;         // shallowest heuristic depth of the turn's searches
    uint64_t nodes = 0;
    double seconds = 0;
};

class EndgameMemo;

class ExpertPlayer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kDefaultBudget{800};

    // 2^log2Entries entries of the transposition table (16 bytes each).
    explicit ExpertPlayer(int log2Entries = 20);
    ~ExpertPlayer();
    ExpertPlayer(const ExpertPlayer&) = delete;
    ExpertPlayer& operator=(const ExpertPlayer&) = delete;

    // The whole turn on `board`, for its mover: lines until one closes nothing or the board is
    // full, applied in order. The budget bounds the turn; the last line is always chosen.
    TurnLines turn(Board& board, std::chrono::nanoseconds budget = kDefaultBudget, TurnReport* report = nullptr);
    // The best next line for the board's mover, found by `deadline`.
    SearchResult bestLine(const Board& board, Clock::time_point deadline);
    // The exact value for the side to move (net boxes of those still open), however long it takes.
    int solve(const Board& board);
    // The exact value and best line if the search ends by `deadline`; else exact is false.
    SearchResult solveBy(const Board& board, Clock::time_point deadline);

    // Any thread: the running search stops at its next check and returns what it has.
    void cancel() { cancelled.store(true, std::memory_order_relaxed); }
    void clearCancel() { cancelled.store(false, std::memory_order_relaxed); }
    // Forget every stored value (a benchmark's cold start).
    void clearTable();

private:
    TranspositionTable table;
    std::unique_ptr<EndgameMemo> memo;
    std::atomic<bool> cancelled{false};
};

}  // namespace gridlark::previous
