#include "board/Strands.h"

namespace gridlark::board {

namespace {

int firstFreeLine(const SearchBoard& sb, int box) { return sb.otherFreeLine(box, -1); }

bool inStrand(const SearchBoard& sb, int box) { return box != kNoBox && sb.sides(box) == 2; }

}  // namespace

void walkStrand(const SearchBoard& sb, int start, std::array<bool, kMaxBoxes>& seen, Strand& out) {
    out.boxes = 0;
    out.loop = false;
    out.lineCount = 0;
    const int limit = sb.geometry().boxes;
    // 1. Walk one way to an end of the chain, or back to the start of a loop.
    int cur = start, line = firstFreeLine(sb, start);
    for (int step = 0; step <= limit; ++step) {
        const int next = sb.across(line, cur);
        if (!inStrand(sb, next)) break;
        if (next == start) {
            out.loop = true;
            break;
        }
        line = sb.otherFreeLine(next, line);
        cur = next;
    }
    // 2. From there, walk the whole strand, recording its lines in order.
    if (out.loop) {
        cur = start;
        line = firstFreeLine(sb, start);
    } else {
        out.lines[static_cast<size_t>(out.lineCount++)] = static_cast<uint8_t>(line);
    }
    for (int step = 0; step <= limit; ++step) {
        seen[static_cast<size_t>(cur)] = true;
        ++out.boxes;
        line = sb.otherFreeLine(cur, line);
        out.lines[static_cast<size_t>(out.lineCount++)] = static_cast<uint8_t>(line);
        const int next = sb.across(line, cur);
        if (!inStrand(sb, next) || (out.loop && next == start)) break;
        cur = next;
    }
}

namespace {

// What the search needs of a strand, in one walk each way from `start`: its boxes, whether it is
// a loop, and the line that hands it over (the same line walkStrand would give: an end line of a
// chain or loop, the middle line of a chain of two).
struct StrandShape {
    int boxes = 1;
    bool loop = false;
    int opening = -1;
};

StrandShape measureStrand(const SearchBoard& sb, int start, std::array<bool, kMaxBoxes>& seen) {
    StrandShape out;
    const int limit = sb.geometry().boxes;
    seen[static_cast<size_t>(start)] = true;
    const int first = firstFreeLine(sb, start), second = sb.otherFreeLine(start, first);
    int cur = start, line = first, end = first;
    for (int step = 0; step <= limit; ++step) {
        const int next = sb.across(line, cur);
        if (!inStrand(sb, next)) {
            end = line;
            break;
        }
        if (next == start) {
            out.loop = true;
            break;
        }
        seen[static_cast<size_t>(next)] = true;
        ++out.boxes;
        line = sb.otherFreeLine(next, line);
        cur = next;
    }
    if (out.loop) {
        out.opening = second;
        return out;
    }
    const bool firstLeadsOn = out.boxes > 1;
    cur = start;
    line = second;
    for (int step = 0; step <= limit; ++step) {
        const int next = sb.across(line, cur);
        if (!inStrand(sb, next)) break;
        seen[static_cast<size_t>(next)] = true;
        ++out.boxes;
        line = sb.otherFreeLine(next, line);
        cur = next;
    }
    out.opening = out.boxes == 2 ? (firstLeadsOn ? first : second) : end;
    return out;
}

bool has(const LineSet& set, int line) { return (set[static_cast<size_t>(line >> 6)] >> (line & 63)) & 1u; }
void drop(LineSet& set, int line) { set[static_cast<size_t>(line >> 6)] &= ~(uint64_t{1} << (line & 63)); }

// Of a box's safe lines to the edge of the board, all but one (`keep` if it is one of them).
void dropEdgeTwins(const Geometry& g, int box, int keep, LineSet& safe) {
    auto edgeLine = [&](uint8_t l) { return has(safe, l) && (g.lineBoxes[l][0] == kNoBox || g.lineBoxes[l][1] == kNoBox); };
    int kept = kNoBox;
    for (uint8_t l : g.boxLines[static_cast<size_t>(box)])
        if (l == keep && edgeLine(l)) kept = l;
    for (uint8_t l : g.boxLines[static_cast<size_t>(box)]) {
        if (!edgeLine(l)) continue;
        if (kept == kNoBox)
            kept = l;
        else if (l != kept)
            drop(safe, l);
    }
}

struct Opening {
    uint8_t line;
    uint8_t boxes;
    int8_t ceiling;
};

}  // namespace

namespace {

// One opening line per strand, smallest strand first (in line order among equals).
int strandOpenings(const SearchBoard& sb, std::array<Opening, kMaxBoxes>& openings) {
    const Geometry& g = sb.geometry();
    int strands = 0;
    std::array<bool, kMaxBoxes> seen{};
    for (int box = 0; box < g.boxes; ++box) {
        if (sb.sides(box) != 2 || seen[static_cast<size_t>(box)]) continue;
        // A chain of two is handed over by the line between its boxes (so it cannot be declined),
        // anything else by an end line.
        const StrandShape strand = measureStrand(sb, box, seen);
        int ceiling = kNoCeiling;
        if (strand.loop && strand.boxes >= 4) ceiling = 4 - strand.boxes;
        if (!strand.loop && strand.boxes >= 3) ceiling = 2 - strand.boxes;
        Opening o{static_cast<uint8_t>(strand.opening), static_cast<uint8_t>(strand.boxes), static_cast<int8_t>(ceiling)};
        int j = strands++;
        while (j > 0 && (openings[static_cast<size_t>(j - 1)].boxes > o.boxes ||
                         (openings[static_cast<size_t>(j - 1)].boxes == o.boxes && openings[static_cast<size_t>(j - 1)].line > o.line))) {
            openings[static_cast<size_t>(j)] = openings[static_cast<size_t>(j - 1)];
            --j;
        }
        openings[static_cast<size_t>(j)] = o;
    }
    return strands;
}

// The lines that give nothing away, one edge line per box (`keep`, where it is one).
LineSet safeSet(const SearchBoard& sb, int keep) {
    const Geometry& g = sb.geometry();
    LineSet safe = sb.safeLines();
    for (int box = 0; box < g.boxes; ++box)
        if (g.edgeLines[static_cast<size_t>(box)] >= 2 && sb.sides(box) < 2) dropEdgeTwins(g, box, keep, safe);
    return safe;
}

struct MoveList {
    std::array<uint8_t, kMaxLines>& moves;
    std::array<int8_t, kMaxLines>* ceilings;
    int n;
    void add(int line, int ceiling) {
        moves[static_cast<size_t>(n)] = static_cast<uint8_t>(line);
        if (ceilings) (*ceilings)[static_cast<size_t>(n)] = static_cast<int8_t>(ceiling);
        ++n;
    }
    void addAll(const LineSet& set) {
        for (size_t w = 0; w < set.size(); ++w)
            for (uint64_t bits = set[w]; bits; bits &= bits - 1) add(static_cast<int>(w * 64) + __builtin_ctzll(bits), kNoCeiling);
    }
};

}  // namespace

int safeMoves(const SearchBoard& sb, int first, std::array<uint8_t, kMaxLines>& moves,
              std::array<int8_t, kMaxLines>* ceilings) {
    LineSet safe = safeSet(sb, first);
    MoveList list{moves, ceilings, 0};
    if (first >= 0 && first < sb.geometry().lines && has(safe, first)) {
        list.add(first, kNoCeiling);
        drop(safe, first);
    }
    list.addAll(safe);
    return list.n;
}

int strandMoves(const SearchBoard& sb, int skip, std::array<uint8_t, kMaxLines>& moves, int from,
                std::array<int8_t, kMaxLines>* ceilings) {
    std::array<Opening, kMaxBoxes> openings;
    const int strands = strandOpenings(sb, openings);
    MoveList list{moves, ceilings, from};
    for (int i = 0; i < strands; ++i)
        if (openings[static_cast<size_t>(i)].line != skip)
            list.add(openings[static_cast<size_t>(i)].line, openings[static_cast<size_t>(i)].ceiling);
    return list.n;
}

int quietMoves(const SearchBoard& sb, int first, std::array<uint8_t, kMaxLines>& moves,
               std::array<int8_t, kMaxLines>* ceilings) {
    if (first < 0 || first >= sb.geometry().lines || sb.isSafe(first))
        return strandMoves(sb, first, moves, safeMoves(sb, first, moves, ceilings), ceilings);
    // The table's line hands a strand over: it goes first, if it is the one line tried for it.
    std::array<Opening, kMaxBoxes> openings;
    const int strands = strandOpenings(sb, openings);
    MoveList list{moves, ceilings, 0};
    for (int i = 0; i < strands; ++i)
        if (openings[static_cast<size_t>(i)].line == first) list.add(first, openings[static_cast<size_t>(i)].ceiling);
    list.addAll(safeSet(sb, first));
    for (int i = 0; i < strands; ++i)
        if (openings[static_cast<size_t>(i)].line != first)
            list.add(openings[static_cast<size_t>(i)].line, openings[static_cast<size_t>(i)].ceiling);
    return list.n;
}

void countStrands(const SearchBoard& sb, StrandCounts& out) {
    out = StrandCounts{};
    const Geometry& g = sb.geometry();
    std::array<bool, kMaxBoxes> seen{};
    for (int box = 0; box < g.boxes; ++box) {
        if (sb.sides(box) != 2 || seen[static_cast<size_t>(box)]) continue;
        const StrandShape strand = measureStrand(sb, box, seen);
        ++(strand.loop ? out.loops : out.chains)[static_cast<size_t>(strand.boxes)];
        if (strand.boxes > out.longest) out.longest = strand.boxes;
    }
}

void guessStrands(const SearchBoard& sb, StrandCounts& out) {
    out = StrandCounts{};
    const Geometry& g = sb.geometry();
    // 1. The strands, with the boxes beyond their two ends.
    struct Arm {
        int boxes;
        bool loop;
        int ends[2];
        bool merged;
    };
    std::array<Arm, kMaxBoxes> arms;
    int count = 0;
    std::array<bool, kMaxBoxes> seen{};
    Strand strand;
    for (int box = 0; box < g.boxes; ++box) {
        if (sb.sides(box) != 2 || seen[static_cast<size_t>(box)]) continue;
        walkStrand(sb, box, seen, strand);
        Arm& a = arms[static_cast<size_t>(count++)];
        a = Arm{strand.boxes, strand.loop, {kNoBox, kNoBox}, false};
        if (!strand.loop) {
            const int first = strand.lines[0], last = strand.lines[static_cast<size_t>(strand.lineCount - 1)];
            for (int8_t b : g.lineBoxes[static_cast<size_t>(first)])
                if (b != kNoBox && sb.sides(b) < 2) a.ends[0] = b;
            for (int8_t b : g.lineBoxes[static_cast<size_t>(last)])
                if (b != kNoBox && sb.sides(b) < 2) a.ends[1] = b;
        }
    }
    // 2. At each joint, its two longest free arms and the joint become one chain.
    auto add = [&out](int boxes, bool loop) {
        ++(loop ? out.loops : out.chains)[static_cast<size_t>(boxes)];
        if (boxes > out.longest) out.longest = boxes;
    };
    for (int joint = 0; joint < g.boxes; ++joint) {
        if (sb.sides(joint) >= 2) continue;
        int longest = -1, second = -1;
        for (int i = 0; i < count; ++i) {
            const Arm& a = arms[static_cast<size_t>(i)];
            if (a.merged || (a.ends[0] != joint && a.ends[1] != joint)) continue;
            if (longest < 0 || a.boxes > arms[static_cast<size_t>(longest)].boxes) {
                second = longest;
                longest = i;
            } else if (second < 0 || a.boxes > arms[static_cast<size_t>(second)].boxes) {
                second = i;
            }
        }
        int boxes = 1;
        for (int i : {longest, second}) {
            if (i < 0) continue;
            arms[static_cast<size_t>(i)].merged = true;
            boxes += arms[static_cast<size_t>(i)].boxes;
        }
        add(boxes > kMaxBoxes ? kMaxBoxes : boxes, false);
    }
    for (int i = 0; i < count; ++i)
        if (!arms[static_cast<size_t>(i)].merged) add(arms[static_cast<size_t>(i)].boxes, arms[static_cast<size_t>(i)].loop);
}

}  // namespace gridlark::board
