// A fixed-size table of small entries keyed by the position's symmetric hash: bounds on the
// value (net boxes for the side to move of the boxes still open), the best line found, and the
// depth the bounds hold for (kExactDepth: searched to the end). Allocated once; a probe or a
// store never allocates. Replacement prefers deeper entries, then entries of this search.
#pragma once

#include <cstdint>
#include <memory>

namespace gridlark::previous {

inline constexpr int kExactDepth = 255;

struct TableEntry {
    uint64_t key = 0;
    int8_t lower = -127;
    int8_t upper = 127;
    uint8_t best = 255;   // line id, 255: none
    uint8_t depth = 0;
    uint8_t age = 0;
};

class TranspositionTable {
public:
    explicit TranspositionTable(int log2Entries);
    const TableEntry* probe(uint64_t key) const;
    void store(uint64_t key, int lower, int upper, int best, int depth);
    void newSearch() { ++age; }  // entries of older searches give way first
    void clear();
    size_t size() const { return mask + 1; }

private:
    std::unique_ptr<TableEntry[]> entries;
    size_t mask;
    uint8_t age = 0;
};

}  // namespace gridlark::previous
