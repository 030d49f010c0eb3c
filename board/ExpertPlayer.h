// The computer's Expert level. Where it can, it plays exactly: negamax with alpha-beta on the net
// score of the boxes still open, driven by null-window tests that step by two (a value has the
// parity of the boxes still open), over a transposition table keyed by the line set (the same
// key for every symmetric image of the board; buckets replaced by age and depth), asked about a
// node's children before they are searched far from the end, with the standard chain and loop
// analysis: open chains and loops are taken or declined as units, each chain or loop is handed
// over by one line only (the others cannot do better), lines that give nothing away are tried
// first, those that give a box its second side before the others, sacrifices smallest first,
// and endgames made only of chains and loops are valued by rule. Where the exact search cannot
// finish in its share of the budget (none far from the end), an iterative-deepening search with
// the same analysis plays for control of the long-chain parity: at its horizon the long-chain
// rule says who will have control, on the chains likely to form, and the rule values them.
// Nothing is allocated inside the search: the tables are made once, when the player is made.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "board/Board.h"
#include "board/Cascade.h"
#include "board/TranspositionTable.h"

namespace gridlark::board {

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

// What the search says about a position for its mover, at a time budget: the best line, the
// whole turn it starts (the captures, then the line that passes the turn, or to a full board),
// the value, and whether that value is proven. A plain value: copy it anywhere.
struct Answer {
    bool found = false;    // false only on a full board
    Line best{};           // the line to draw now
    TurnLines turn;        // the mover's whole turn, `best` first
    int value = 0;         // net boxes for the mover, of those still open, after best play by both
    bool exact = false;    // value and turn are proven best
    int depth = 0;         // when not exact: the heuristic search's completed depth
    uint64_t nodes = 0;
    double seconds = 0;
};

class EndgameMemo;

class ExpertPlayer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kDefaultBudget{800};

    // 2^log2Entries entries of the transposition table (16 bytes each).
    explicit ExpertPlayer(int log2Entries = 21);
    ~ExpertPlayer();
    ExpertPlayer(const ExpertPlayer&) = delete;
    ExpertPlayer& operator=(const ExpertPlayer&) = delete;

    // The whole turn on `board`, for its mover: lines until one closes nothing or the board is
    // full, applied in order. The budget bounds the turn; the last line is always chosen.
    TurnLines turn(Board& board, std::chrono::nanoseconds budget = kDefaultBudget, TurnReport* report = nullptr);
    // The best line, its turn and its value for the board's mover, within `budget`. The board is
    // not changed. One player serves one search at a time; concurrent searches (a hint while
    // the computer thinks) each use their own player: nothing is shared between players.
    Answer ask(const Board& board, std::chrono::nanoseconds budget = kDefaultBudget);
    // The best next line for the board's mover, found by `deadline`. A capture that must be made
    // is returned at once with value 0, unless `searchForced` asks for its value too.
    SearchResult bestLine(const Board& board, Clock::time_point deadline, bool searchForced = false);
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

}  // namespace gridlark::board
