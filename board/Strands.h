// The chains and loops of a position, for the Expert search: boxes with exactly two sides form
// strands, each a chain (a path whose two end lines lead off the board or into a box with fewer
// sides) or a loop. From them, the free lines worth trying in a position with nothing to take,
// and the shape a heuristic values by the long-chain rule. Fixed arrays; nothing allocates.
#pragma once

#include <array>
#include <cstdint>

#include "board/SearchBoard.h"

namespace gridlark::board {

struct Strand {
    int boxes = 0;
    bool loop = false;
    int lineCount = 0;  // a chain of n boxes has n + 1 lines (its ends first and last), a loop n
    std::array<uint8_t, kMaxBoxes + 1> lines{};
};

// The strand through `start`, a box with exactly two sides; marks its boxes in `seen`.
void walkStrand(const SearchBoard& sb, int start, std::array<bool, kMaxBoxes>& seen, Strand& out);

// The free lines to try where no box has three sides, best first: `first` (the table's line),
// the lines that give nothing away, then one line per strand, smallest strand first. The other
// lines of a strand cannot do better than the one tried, since the taker's sensible replies
// (take all, or all but the last two) leave the same position either way: every line of a loop
// opens it alike; a chain of one is taken whichever side is drawn; a chain of two handed over
// by the line between its boxes cannot be declined, by an end it can; and any line of a chain
// of three or more is as good as an end line. Of the free lines between one box and the edge of
// the board only one is tried: whichever is drawn, the positions left play alike.
//
// `ceilings`, if given, gets for each line the most its mover can come to (net boxes of those
// still open), kNoCeiling where nothing is known: a chain of n >= 3 handed over lets the taker
// choose between taking it all and moving on, or declining its last two boxes and making the
// mover move on, the same position either way; one of the two gives the taker at least n - 2,
// so the mover gets at most 2 - n (a loop of n: 4 - n).
inline constexpr int kNoCeiling = 127;
int quietMoves(const SearchBoard& sb, int first, std::array<uint8_t, kMaxLines>& moves,
               std::array<int8_t, kMaxLines>* ceilings = nullptr);
// The same list in two steps, for a search that may not need the second: the lines that give
// nothing away (`first` first, if it is one), then from `from` on one line per strand (all but
// `skip`). Returns the count so far.
int safeMoves(const SearchBoard& sb, int first, std::array<uint8_t, kMaxLines>& moves,
              std::array<int8_t, kMaxLines>* ceilings = nullptr);
int strandMoves(const SearchBoard& sb, int skip, std::array<uint8_t, kMaxLines>& moves, int from,
                std::array<int8_t, kMaxLines>* ceilings = nullptr);

// Counts of chains and loops by length, the shape the long-chain rule values.
struct StrandCounts {
    std::array<uint8_t, kMaxBoxes + 1> chains{};
    std::array<uint8_t, kMaxBoxes + 1> loops{};
    int longest = 0;
};

// The strands of a board made only of chains and loops (every open box has two sides).
void countStrands(const SearchBoard& sb, StrandCounts& out);

// A guess at the chains and loops a board with no line left that gives nothing away will come
// to. Each box with fewer than two sides is a joint between three or four strands; as the arms
// are handed over one by one, the last two merge through it into one chain. So at each joint
// the two longest arms not yet merged become one chain with it; the other strands stay as they
// are. On a board of chains and loops only, the same as countStrands.
void guessStrands(const SearchBoard& sb, StrandCounts& out);

}  // namespace gridlark::board
