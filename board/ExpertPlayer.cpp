#include "board/ExpertPlayer.h"

#include <algorithm>

#include "board/SearchBoard.h"
#include "board/Strands.h"

namespace gridlark::board {

namespace {

constexpr int kInfinity = 127;
constexpr int kNoLine = -1;
constexpr uint64_t kTimeCheckMask = 1023;  // look at the clock every 1024 nodes
// From this many free lines on, the table is asked about a node's children before they are
// searched (nearer the end the subtrees are too small to pay for the look-ups).
constexpr int kKnownCutoffFrom = 30;
// Share of the budget the exact search may use before the heuristic search takes over, by the
// free lines left: near the end it nearly always finishes, far from it never.
double exactShare(int freeLines) {
    if (freeLines <= 40) return 0.9;
    if (freeLines <= 46) return 0.6;
    return 0;
}

// The exact value has the parity of the boxes still open (the mover's boxes minus the other
// side's, of `rest` boxes in all): a bound that fails low can be lowered to that parity and one
// that fails high raised, so the table's bounds answer the next test a step sooner.
int toParity(int value, int alpha, int beta, int rest) {
    const int off = (value - rest) & 1;
    if (value <= alpha) return value - off;
    if (value >= beta) return value + off;
    return value;
}

}  // namespace

// ------------------------------------------------------------------ endgames of chains and loops

// Values of endgames made only of separate chains and loops, by their lengths. The side to move
// must open one; the other side takes it all and moves, or keeps control by declining the last
// two boxes of a chain of three or more (the last four of a loop). Memoised in a fixed table.
class EndgameMemo {
public:
    static constexpr int kLog2Entries = 16;
    struct Entry {
        uint64_t key = 0;
        int8_t value = 0;
        bool used = false;
    };
    EndgameMemo() : entries(std::make_unique<Entry[]>(size_t{1} << kLog2Entries)) {}

    // chains[n] / loops[n]: how many of length n. Lengths up to kMaxBoxes.
    int value(std::array<uint8_t, kMaxBoxes + 1>& chains, std::array<uint8_t, kMaxBoxes + 1>& loops, int longest) {
        const uint64_t key = keyOf(chains, loops, longest);
        if (key == 0) return 0;  // nothing left
        Entry& e = entries[key & ((size_t{1} << kLog2Entries) - 1)];
        if (e.used && e.key == key) return e.value;
        int best = -kInfinity;
        for (int n = 1; n <= longest; ++n) {
            if (chains[n]) {
                --chains[n];
                const int rest = value(chains, loops, longest);
                ++chains[n];
                const int all = -n - rest;
                best = std::max(best, n >= 3 ? std::min(all, 4 - n + rest) : all);
            }
            if (loops[n]) {
                --loops[n];
                const int rest = value(chains, loops, longest);
                ++loops[n];
                best = std::max(best, std::min(-n - rest, 8 - n + rest));
            }
        }
        e = Entry{key, static_cast<int8_t>(best), true};
        return best;
    }

private:
    std::unique_ptr<Entry[]> entries;

    static uint64_t keyOf(const std::array<uint8_t, kMaxBoxes + 1>& chains,
                          const std::array<uint8_t, kMaxBoxes + 1>& loops, int longest) {
        uint64_t h = 0;
        bool any = false;
        for (int n = 1; n <= longest; ++n) {
            h = (h ^ chains[n]) * 0x100000001b3ull + 0x9e37;
            h = (h ^ loops[n]) * 0x100000001b3ull + 0x7f4a;
            any = any || chains[n] || loops[n];
        }
        return any ? (h | 1) : 0;
    }
};

// ------------------------------------------------------------------ the search

namespace {

// What the open boxes allow. A box with three sides whose last line does not lead into a box
// with two sides is always taken; so is one at the end of a chain with three or more boxes left
// (a loop or a chain open at both ends: five or more). Otherwise the chain is down to its last
// two boxes (four) and the mover either takes them or declines them with the line that leaves
// them for the opponent to take with one line.
struct Captures {
    int forced = kNoLine;   // take this, no choice
    int take = kNoLine;     // a choice: take this ...
    int decline = kNoLine;  // ... or draw this and pass the turn
    int takeOther = kNoLine;  // two or more chains at their choice: take this one first instead
    bool any() const { return forced != kNoLine || take != kNoLine; }
};

Captures findCaptures(const SearchBoard& sb) {
    Captures out;
    if (sb.threeSided() == 0) return out;
    const Geometry& g = sb.geometry();
    int lastTake = kNoLine;
    bool severalChains = false;
    for (int box = 0; box < g.boxes; ++box) {
        if (sb.sides(box) != 3) continue;
        const int last = sb.otherFreeLine(box, kNoLine);
        const int next = sb.across(last, box);
        if (next == kNoBox || sb.sides(next) != 2) {
            out.forced = last;
            return out;
        }
        // Walk the chain through boxes with two sides.
        const int far = sb.otherFreeLine(next, last);
        int length = 2, cur = next, line = far;
        bool endsOpen = false;
        for (;;) {
            const int beyond = sb.across(line, cur);
            if (beyond == kNoBox || sb.sides(beyond) <= 1) break;
            ++length;
            if (sb.sides(beyond) == 3) {
                endsOpen = true;
                break;
            }
            line = sb.otherFreeLine(beyond, line);
            cur = beyond;
            if (length > g.boxes) break;  // cannot happen on a consistent board
        }
        const bool choice = endsOpen ? length == 4 : length == 2;
        if (!choice) {
            out.forced = last;
            return out;
        }
        if (out.take == kNoLine) {
            out.take = last;
            out.decline = far;
        } else if (far != out.decline) {
            severalChains = true;
            lastTake = last;
        }
    }
    if (severalChains) {
        // Only one chain can be declined in a turn: take the first or the last chain first, and
        // decide on the others later (any one of them can so be the one declined).
        out.takeOther = lastTake;
        out.decline = kNoLine;
    }
    return out;
}

class Searcher {
public:
    Searcher(SearchBoard& board, TranspositionTable& tt, EndgameMemo& memo,
             const std::atomic<bool>& cancelled, ExpertPlayer::Clock::time_point deadline, bool timed)
        : sb(board), table(tt), endgames(memo), cancel(cancelled), stopAt(deadline), timed(timed) {}

    uint64_t nodes = 0;
    bool stopped = false;

    // Net value for the side to move; `depth` counts quiet plies left (kExactDepth: to the end).
    int search(int alpha, int beta, int depth, int* bestOut = nullptr) {
        if (sb.remaining() == 0) return 0;
        if ((++nodes & kTimeCheckMask) == 0 && timed && checkStop()) return 0;
        if (stopped) return 0;
        const Captures captures = findCaptures(sb);
        if (captures.forced != kNoLine) return takeLine(captures.forced, alpha, beta, depth, bestOut);
        if (captures.any()) return choose(captures, alpha, beta, depth, bestOut);
        return quiet(alpha, beta, depth, bestOut);
    }

private:
    SearchBoard& sb;
    TranspositionTable& table;
    EndgameMemo& endgames;
    const std::atomic<bool>& cancel;
    ExpertPlayer::Clock::time_point stopAt;
    bool timed;

    bool checkStop() {
        if (cancel.load(std::memory_order_relaxed) || ExpertPlayer::Clock::now() >= stopAt) stopped = true;
        return stopped;
    }

    int takeLine(int line, int alpha, int beta, int depth, int* bestOut) {
        const int closed = sb.make(line);
        const int v = closed + search(alpha - closed, beta - closed, depth);
        sb.unmake(line);
        if (bestOut) *bestOut = line;
        return v;
    }

    int passLine(int line, int alpha, int beta, int depth) {
        sb.make(line);
        const int v = -search(-beta, -alpha, depth);
        sb.unmake(line);
        return v;
    }

    int choose(const Captures& c, int alpha, int beta, int depth, int* bestOut) {
        // Taking the last k boxes (2, or 4 of a loop) and moving on, or declining them and making
        // the other side move on, leaves the same position P: the mover gets the better of
        // k + v(P) and -(k + v(P)), never less than 0 (with an odd number of boxes open, 1).
        if (c.decline != kNoLine && beta <= 0 && !bestOut) return sb.remaining() & 1;
        int best = takeLine(c.take, alpha, beta, depth, nullptr);
        int bestLine = c.take;
        if (best < beta) {
            const int other = c.decline != kNoLine ? passLine(c.decline, std::max(alpha, best), beta, depth)
                                                   : takeLine(c.takeOther, std::max(alpha, best), beta, depth, nullptr);
            if (other > best) {
                best = other;
                bestLine = c.decline != kNoLine ? c.decline : c.takeOther;
            }
        }
        if (bestOut) *bestOut = bestLine;
        return best;
    }

    // No box has three sides: every line closes nothing and passes the turn.
    int quiet(int alpha, int beta, int depth, int* bestOut) {
        const int rest = sb.remaining();
        const uint64_t key = sb.key();
        table.prefetch(key);
        int endgame = 0;
        if (simpleEndgame(endgame)) {
            if (bestOut) *bestOut = bestOpeningByRule();
            return endgame;
        }
        if (depth <= 0) return horizon();
        int ttBest = kNoLine;
        if (const TableEntry* e = table.probe(key)) {
            ttBest = e->best == 255 ? kNoLine : e->best;
            if (e->depth >= depth && !bestOut) {
                if (e->lower >= beta) return e->lower;
                if (e->upper <= alpha) return e->upper;
                if (e->lower == e->upper) return e->lower;
                alpha = std::max(alpha, static_cast<int>(e->lower));
                beta = std::min(beta, static_cast<int>(e->upper));
            }
        }
        if (!bestOut) {  // the root always names its line
            if (alpha >= rest) return rest;
            if (beta <= -rest) return -rest;
        }
        const int alphaIn = alpha;
        const uint64_t nodesIn = nodes;
        std::array<uint8_t, kMaxLines> moves;
        std::array<int8_t, kMaxLines> ceilings;
        // The strands are walked only if no line that gives nothing away cuts the search off
        // (unless the table's line is one of theirs).
        const bool staged = ttBest == kNoLine || sb.isSafe(ttBest);
        int count = staged ? safeMoves(sb, ttBest, moves, &ceilings) : quietMoves(sb, ttBest, moves, &ceilings);
        bool strandsAdded = !staged;
        orderSafeLines(moves, count, ttBest);
        if (depth == kExactDepth && !bestOut && sb.freeLines() >= kKnownCutoffFrom) {
            const int cut = knownCutoff(moves, count, beta);
            if (cut != kNoLine) return cut;
        }
        int best = -kInfinity, bestLine = kNoLine;
        const int childDepth = depth == kExactDepth ? kExactDepth : depth - 1;
        for (int i = 0; i < count || !strandsAdded; ++i) {
            if (i == count) {
                count = strandMoves(sb, ttBest, moves, count, &ceilings);
                strandsAdded = true;
                if (i == count) break;
            }
            // A chain or loop handed over that cannot reach alpha is not searched: its ceiling
            // stands for its value, an upper bound like any other that fails low.
            const int ceiling = ceilings[static_cast<size_t>(i)];
            if (ceiling <= alpha) {
                if (ceiling > best) {
                    best = ceiling;
                    bestLine = moves[i];
                }
                continue;
            }
            // The next line's position is looked up while this one is searched.
            if (i + 1 < count && sb.isSafe(moves[static_cast<size_t>(i + 1)]))
                table.prefetch(sb.keyAfter(moves[static_cast<size_t>(i + 1)]));
            const int v = passLine(moves[i], alpha, beta, childDepth);
            if (stopped) return 0;
            if (v > best) {
                best = v;
                bestLine = moves[i];
                if (v > alpha) alpha = v;
                if (alpha >= beta) break;
            }
        }
        if (depth == kExactDepth) best = toParity(best, alphaIn, beta, rest);
        const int lower = best > alphaIn ? best : -kInfinity;
        const int upper = best < beta ? best : kInfinity;
        table.store(key, lower == -kInfinity ? -rest : lower, upper == kInfinity ? rest : upper, bestLine, depth,
                    nodes - nodesIn);
        if (bestOut) *bestOut = bestLine;
        return best;
    }

    // A line that gives nothing away leaves a position the table may already know: if what it
    // knows proves one of them reaches beta, that is the answer without a search. Returns the
    // bound, or kNoLine.
    int knownCutoff(const std::array<uint8_t, kMaxLines>& moves, int count, int beta) {
        std::array<uint64_t, kMaxLines> keys;
        int n = 0;
        for (; n < count && sb.isSafe(moves[static_cast<size_t>(n)]); ++n) {
            keys[static_cast<size_t>(n)] = sb.keyAfter(moves[static_cast<size_t>(n)]);
            table.prefetch(keys[static_cast<size_t>(n)]);
        }
        for (int i = 0; i < n; ++i) {
            const TableEntry* e = table.probe(keys[static_cast<size_t>(i)]);
            if (e && e->depth == kExactDepth && -e->upper >= beta) return -e->upper;
        }
        return kNoLine;
    }

    // Lines that give nothing away tie in the theory's order. First those that give a box its
    // second side next to boxes that have two already (the box joins their strands), then those
    // that give a box its second side at all (each takes that box's other lines out of the safe
    // ones), so the fight over the last safe line is decided in fewer plies: on random 38-line
    // positions half the nodes of ordering by the cutoffs each line made elsewhere. They follow
    // the table's line, if any.
    void orderSafeLines(std::array<uint8_t, kMaxLines>& moves, int count, int first) const {
        int begin = count > 0 && moves[0] == first ? 1 : 0, end = begin;
        while (end < count && sb.isSafe(moves[static_cast<size_t>(end)])) ++end;
        std::array<int, kMaxLines> score;
        for (int i = begin; i < end; ++i) {
            const uint8_t m = moves[static_cast<size_t>(i)];
            score[m] = safeLineScore(m);
        }
        for (int i = begin + 1; i < end; ++i) {
            const uint8_t m = moves[static_cast<size_t>(i)];
            const int h = score[m];
            int j = i - 1;
            while (j >= begin && score[moves[static_cast<size_t>(j)]] < h) {
                moves[static_cast<size_t>(j + 1)] = moves[static_cast<size_t>(j)];
                --j;
            }
            moves[static_cast<size_t>(j + 1)] = m;
        }
    }

    int safeLineScore(int line) const {
        const Geometry& g = sb.geometry();
        int shape = 0, joins = 0;
        for (int8_t box : g.lineBoxes[static_cast<size_t>(line)]) {
            if (box == kNoBox) continue;
            if (sb.sides(box) != 1) {
                ++shape;
                continue;
            }
            shape += 2;
            for (uint8_t l : g.boxLines[static_cast<size_t>(box)]) {
                if (l == line || sb.drawn(l)) continue;
                const int beside = sb.across(l, box);
                joins += beside != kNoBox && sb.sides(beside) >= 2;
            }
        }
        return joins * 16 + shape;
    }

    // The heuristic search's estimate where it stops, by the long-chain rule. Every line but the
    // last of the game either closes nothing (and ends a turn) or closes one or two boxes, so the
    // turns left number free lines - open boxes + lines that close two + 1. Whoever keeps control
    // to the end declines every long chain but the last (one line closing two each) and plays the
    // last turn: the mover will have control when free lines - open boxes + long chains is odd,
    // with the long chains (three boxes or more) those the board is likely to come to (each box
    // with fewer than two sides merging its two longest arms). Control is worth what the rule
    // gives the long chains and loops for the side that must open them. Unlike playing out the
    // lines that give nothing in some order, this does not depend on that order.
    int horizon() {
        StrandCounts counts;
        guessStrands(sb, counts);
        int longChains = 0;
        for (int n = 3; n <= counts.longest; ++n) longChains += counts.chains[static_cast<size_t>(n)];
        counts.chains[1] = counts.chains[2] = 0;
        const int opener = endgames.value(counts.chains, counts.loops, counts.longest);
        const bool moverControls = ((sb.freeLines() - sb.remaining() + longChains) & 1) != 0;
        return moverControls ? -opener : opener;
    }

    // Every box still open has exactly two sides: the board is separate chains and loops, and
    // the rule values it exactly.
    bool simpleEndgame(int& value) {
        if (sb.loose() > 0) return false;
        StrandCounts counts;
        countStrands(sb, counts);
        value = endgames.value(counts.chains, counts.loops, counts.longest);
        return true;
    }

    // In an endgame of chains and loops, the line to play: each line worth trying is valued (the
    // rule's table makes each try cheap), and the best kept.
    int bestOpeningByRule() {
        std::array<uint8_t, kMaxLines> moves;
        const int count = quietMoves(sb, kNoLine, moves);
        int best = -kInfinity, bestLine = kNoLine;
        for (int i = 0; i < count; ++i) {
            const int line = moves[static_cast<size_t>(i)];
            const int v = passLine(line, -kInfinity, kInfinity, kExactDepth);
            if (v > best) {
                best = v;
                bestLine = line;
            }
        }
        return bestLine;
    }
};

// The exact value by null-window tests (each asks "at least beta?" and narrows the bounds; the
// table makes the repeated passes cheap), which prunes far more than one wide window. `line`
// is the root line of the last test that reached its beta: it reaches the value.
int exactValue(Searcher& s, int rest, int& line) {
    int lower = -kInfinity, upper = kInfinity, value = rest & 1;
    line = kNoLine;
    while (lower < upper) {
        // Every value has the parity of `rest`: each test asks about the next one that can be.
        const int beta = value == lower ? value + 2 : value;
        int found = kNoLine;
        value = s.search(beta - 1, beta, kExactDepth, &found);
        if (s.stopped) return 0;
        if (value < beta) {
            upper = value - ((value - rest) & 1);
            value = upper;
            if (line == kNoLine) line = found;  // every line fails low: any does
        } else {
            lower = value + ((value - rest) & 1);
            value = lower;
            line = found;
        }
    }
    return value;
}

}  // namespace

// ------------------------------------------------------------------ the player

ExpertPlayer::ExpertPlayer(int log2Entries) : table(log2Entries), memo(std::make_unique<EndgameMemo>()) {}

ExpertPlayer::~ExpertPlayer() = default;

void ExpertPlayer::clearTable() { table.clear(); }

int ExpertPlayer::solve(const Board& board) {
    Geometry geometry(board.rows, board.cols);
    SearchBoard sb(geometry);
    sb.load(board);
    std::atomic<bool> never{false};
    Searcher s(sb, table, *memo, never, Clock::time_point::max(), false);
    int line = kNoLine;
    return exactValue(s, sb.remaining(), line);
}

SearchResult ExpertPlayer::solveBy(const Board& board, Clock::time_point deadline) {
    SearchResult result;
    Geometry geometry(board.rows, board.cols);
    SearchBoard sb(geometry);
    sb.load(board);
    if (board.isFull()) return result;
    table.newSearch();
    int line = kNoLine;
    Searcher s(sb, table, *memo, cancelled, deadline, true);
    const int v = exactValue(s, sb.remaining(), line);
    result.nodes = s.nodes;
    if (!s.stopped && line != kNoLine) {
        result.line = geometry.line(line);
        result.value = v;
        result.found = result.exact = true;
    }
    return result;
}

SearchResult ExpertPlayer::bestLine(const Board& board, Clock::time_point deadline, bool searchForced) {
    SearchResult result;
    Geometry geometry(board.rows, board.cols);
    SearchBoard sb(geometry);
    sb.load(board);
    if (board.isFull()) return result;
    table.newSearch();
    const Captures captures = findCaptures(sb);
    if (captures.forced != kNoLine && !searchForced) {
        result.line = geometry.line(captures.forced);
        result.found = result.exact = true;
        return result;
    }
    // 1. Exact, within its share of the budget.
    const auto now = Clock::now();
    const double share = exactShare(board.freeLineCount());
    const auto exactStop = now + std::chrono::duration_cast<Clock::duration>((deadline - now) * share);
    if (share > 0) {
        const SearchResult exact = solveBy(board, exactStop);
        if (exact.exact) return exact;
        result.nodes += exact.nodes;
    }
    // 2. Iterative deepening to the deadline; depth 1 always completes.
    for (int depth = 1; depth < kExactDepth; ++depth) {
        Searcher s(sb, table, *memo, cancelled, deadline, depth > 1);
        int found = kNoLine;
        const int v = s.search(-kInfinity, kInfinity, depth, &found);
        result.nodes += s.nodes;
        if (s.stopped || found == kNoLine) break;
        result.line = geometry.line(found);
        result.value = v;
        result.found = true;
        result.depth = depth;
        if (depth > geometry.lines) break;
    }
    return result;
}

TurnLines ExpertPlayer::turn(Board& board, std::chrono::nanoseconds budget, TurnReport* report) {
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(budget);
    TurnLines lines;
    TurnReport r;
    for (int step = 0; step < kMaxLines && !board.isFull(); ++step) {
        const SearchResult s = bestLine(board, deadline);
        if (!s.found) break;
        if (r.lines == 0) r.value = s.value;
        r.exact = r.exact && s.exact;
        if (!s.exact && (r.depth == 0 || s.depth < r.depth)) r.depth = s.depth;
        r.nodes += s.nodes;
        const Applied applied = board.apply(s.line);
        if (!applied.applied) break;
        lines.add(s.line);
        ++r.lines;
        if (!applied.keepsTurn()) break;
    }
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (report) *report = r;
    return lines;
}

Answer ExpertPlayer::ask(const Board& board, std::chrono::nanoseconds budget) {
    const auto start = Clock::now();
    Answer answer;
    if (board.isFull()) return answer;
    // The value first: a capture the turn must make is searched too, so the answer values the
    // whole position, not the line alone. The turn then reuses what that search stored.
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(budget);
    const SearchResult first = bestLine(board, deadline, true);
    answer.found = first.found;
    answer.best = first.line;
    answer.value = first.value;
    answer.exact = first.exact;
    answer.depth = first.depth;
    answer.nodes = first.nodes;
    Board copy = board;
    TurnReport report;
    const auto left = deadline - Clock::now();
    answer.turn = turn(copy, left > Clock::duration::zero() ? left : Clock::duration::zero(), &report);
    answer.nodes += report.nodes;
    // Searches of the turn that ran out of time may pick another first line than the search
    // that gave the value; the answer's line and its turn must agree.
    if (answer.turn.count == 0 || !(answer.turn.lines[0] == answer.best)) {
        copy = board;
        answer.turn = TurnLines{};
        answer.turn.add(answer.best);
        if (copy.apply(answer.best).keepsTurn() && !copy.isFull()) {
            const TurnLines rest = turn(copy, Clock::duration::zero(), &report);
            for (int i = 0; i < rest.count; ++i) answer.turn.add(rest.lines[static_cast<size_t>(i)]);
        }
    }
    answer.exact = answer.exact && report.exact;
    answer.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return answer;
}

}  // namespace gridlark::board
