#include "tools/arena/previous/PreviousExpertPlayer.h"

#include <algorithm>

#include "tools/arena/previous/PreviousSearchBoard.h"

namespace gridlark::previous {

namespace {

constexpr int kInfinity = 127;
constexpr int kNoLine = -1;
constexpr uint64_t kTimeCheckMask = 1023;  // look at the clock every 1024 nodes
// Share of the budget the exact search may use before the heuristic search takes over.
constexpr double kExactShare = 0.55;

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
    Searcher(SearchBoard& board, TranspositionTable& tt, EndgameMemo& memo, const std::atomic<bool>& cancelled,
             ExpertPlayer::Clock::time_point deadline, bool timed)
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
        int endgame = 0;
        if (simpleEndgame(endgame)) {
            if (bestOut) *bestOut = bestOpeningByRule();
            return endgame;
        }
        if (depth <= 0) return horizon();
        const uint64_t key = sb.key();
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
        if (alpha >= rest) return rest;
        if (beta <= -rest) return -rest;
        const int alphaIn = alpha;
        std::array<uint8_t, kMaxLines> moves;
        const int count = orderedMoves(moves, ttBest);
        int best = -kInfinity, bestLine = kNoLine;
        const int childDepth = depth == kExactDepth ? kExactDepth : depth - 1;
        for (int i = 0; i < count; ++i) {
            const int v = passLine(moves[i], alpha, beta, childDepth);
            if (stopped) return 0;
            if (v > best) {
                best = v;
                bestLine = moves[i];
                if (v > alpha) alpha = v;
                if (alpha >= beta) break;
            }
        }
        const int lower = best > alphaIn ? best : -kInfinity;
        const int upper = best < beta ? best : kInfinity;
        table.store(key, lower == -kInfinity ? -rest : lower, upper == kInfinity ? rest : upper, bestLine, depth);
        if (bestOut) *bestOut = bestLine;
        return best;
    }

    // The heuristic search's estimate where it stops: the lines that give nothing are played out
    // in scan order, one side after the other, until none is left; whoever must then open a chain
    // faces the endgame as it stands (valued by rule when it is made only of chains and loops,
    // else even). So the estimate follows who will have control: the long-chain parity.
    int horizon() {
        std::array<uint8_t, kMaxLines> played;
        int count = 0;
        const Geometry& g = sb.geometry();
        for (int line = 0; line < g.lines; ++line) {
            if (sb.drawn(line) || !sb.isSafe(line)) continue;
            sb.make(line);
            played[count++] = static_cast<uint8_t>(line);
        }
        int value = 0;
        if (!simpleEndgame(value)) value = 0;
        for (int i = count - 1; i >= 0; --i) sb.unmake(played[i]);
        return count % 2 == 0 ? value : -value;
    }

    // Free lines, best first: the table's line, then lines that give nothing, then the rest by
    // how many boxes they give away.
    int orderedMoves(std::array<uint8_t, kMaxLines>& moves, int first) const {
        const Geometry& g = sb.geometry();
        std::array<uint8_t, kMaxLines> cost;
        int n = 0;
        for (int line = 0; line < g.lines; ++line) {
            if (sb.drawn(line)) continue;
            moves[n] = static_cast<uint8_t>(line);
            cost[n] = static_cast<uint8_t>(line == first ? 0 : 1 + giveaway(line));
            ++n;
        }
        // Insertion sort: stable, no allocation, and short lists.
        for (int i = 1; i < n; ++i) {
            const uint8_t m = moves[i], k = cost[i];
            int j = i - 1;
            while (j >= 0 && cost[j] > k) {
                moves[j + 1] = moves[j];
                cost[j + 1] = cost[j];
                --j;
            }
            moves[j + 1] = m;
            cost[j + 1] = k;
        }
        return n;
    }

    // Boxes the opponent can take after `line` (a safe line gives none).
    int giveaway(int line) const {
        int total = 0;
        for (int8_t box : sb.geometry().lineBoxes[line]) {
            if (box == kNoBox || sb.sides(box) != 2) continue;
            int length = 1, cur = box, from = line;
            for (;;) {
                const int out = sb.otherFreeLine(cur, from);
                if (out < 0) break;
                const int beyond = sb.across(out, cur);
                if (beyond == kNoBox || sb.sides(beyond) != 2 || length > 60) break;
                ++length;
                cur = beyond;
                from = out;
            }
            total += length;
        }
        return std::min(total, 200);
    }

    // Every box still open has exactly two sides: the board is separate chains and loops, and
    // the rule values it exactly.
    bool simpleEndgame(int& value) {
        const Geometry& g = sb.geometry();
        for (int box = 0; box < g.boxes; ++box)
            if (sb.sides(box) < 2) return false;
        std::array<uint8_t, kMaxBoxes + 1> chains{}, loops{};
        std::array<bool, kMaxBoxes> seen{};
        int longest = 0;
        for (int box = 0; box < g.boxes; ++box) {
            if (sb.sides(box) != 2 || seen[box]) continue;
            bool loop = false;
            const int length = component(box, seen, loop);
            (loop ? loops : chains)[length]++;
            longest = std::max(longest, length);
        }
        value = endgames.value(chains, loops, longest);
        return true;
    }

    // Walks both ways from `start` through boxes with two sides; marks them seen.
    int component(int start, std::array<bool, kMaxBoxes>& seen, bool& loop) const {
        seen[start] = true;
        int length = 1;
        int firstOut = kNoLine;
        for (uint8_t l : sb.geometry().boxLines[start]) {
            if (sb.drawn(l)) continue;
            if (firstOut == kNoLine) firstOut = l;
            int cur = start, from = l;
            for (;;) {
                const int beyond = sb.across(from, cur);
                if (beyond == kNoBox) break;
                if (beyond == start) {
                    loop = true;
                    return length;
                }
                if (seen[beyond]) break;
                seen[beyond] = true;
                ++length;
                cur = beyond;
                from = sb.otherFreeLine(cur, from);
                if (from < 0) break;
            }
        }
        return length;
    }

    // In an endgame of chains and loops, the line to play: each free line is tried and valued
    // (the rule's table makes each try cheap), and the best kept.
    int bestOpeningByRule() {
        const Geometry& g = sb.geometry();
        int best = -kInfinity, bestLine = kNoLine;
        for (int line = 0; line < g.lines; ++line) {
            if (sb.drawn(line)) continue;
            const int v = passLine(line, -kInfinity, kInfinity, kExactDepth);
            if (v > best) {
                best = v;
                bestLine = line;
            }
        }
        return bestLine;
    }
};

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
    return s.search(-kInfinity, kInfinity, kExactDepth);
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
    const int v = s.search(-kInfinity, kInfinity, kExactDepth, &line);
    result.nodes = s.nodes;
    if (!s.stopped && line != kNoLine) {
        result.line = geometry.line(line);
        result.value = v;
        result.found = result.exact = true;
    }
    return result;
}

SearchResult ExpertPlayer::bestLine(const Board& board, Clock::time_point deadline) {
    SearchResult result;
    Geometry geometry(board.rows, board.cols);
    SearchBoard sb(geometry);
    sb.load(board);
    if (board.isFull()) return result;
    table.newSearch();
    const Captures captures = findCaptures(sb);
    if (captures.forced != kNoLine) {
        result.line = geometry.line(captures.forced);
        result.found = result.exact = true;
        return result;
    }
    // 1. Exact, within its share of the budget.
    const auto now = Clock::now();
    const auto exactStop = now + std::chrono::duration_cast<Clock::duration>((deadline - now) * kExactShare);
    int line = kNoLine;
    {
        Searcher s(sb, table, *memo, cancelled, exactStop, true);
        const int v = s.search(-kInfinity, kInfinity, kExactDepth, &line);
        result.nodes += s.nodes;
        if (!s.stopped && line != kNoLine) {
            result.line = geometry.line(line);
            result.value = v;
            result.found = result.exact = true;
            return result;
        }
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

}  // namespace gridlark::previous
