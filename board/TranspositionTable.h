// A fixed-size table of small entries keyed by the position's symmetric hash: bounds on the
// value (net boxes for the side to move of the boxes still open), the best line found, the
// depth the bounds hold for (kExactDepth: searched to the end) and what the search cost. Entries
// sit in buckets of four, one cache line; a new position takes the bucket's least useful entry:
// one of an older search first, then the shallowest, then (the exact search's entries all being
// of one depth) the one that took the fewest nodes to find. Allocated once, in huge pages where the system has them (a probe
// then seldom misses the address cache); a probe or a store never allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gridlark::board {

inline constexpr int kExactDepth = 255;

struct TableEntry {
    uint64_t key = 0;
    int8_t lower = -127;
    int8_t upper = 127;
    uint8_t best = 255;   // line id, 255: none
    uint8_t depth = 0;
    uint8_t age = 0;
    uint8_t work = 0;     // log2 of the nodes its search took: what it would cost to find again
};

class TranspositionTable {
public:
    static constexpr int kBucketEntries = 4;

    explicit TranspositionTable(int log2Entries);
    const TableEntry* probe(uint64_t key) const;
    // Starts loading the key's bucket, so a probe a little later does not wait for memory.
    void prefetch(uint64_t key) const { __builtin_prefetch(&bucketOf(key)); }
    void store(uint64_t key, int lower, int upper, int best, int depth, uint64_t nodes = 1);
    void newSearch() { ++age; }  // entries of older searches give way first
    void clear();
    size_t size() const { return (mask + 1) * kBucketEntries; }

private:
    struct alignas(64) Bucket {
        TableEntry entries[kBucketEntries];
    };
    struct Release {
        void operator()(Bucket* b) const;
    };
    std::unique_ptr<Bucket[], Release> buckets;
    size_t mask;  // bucket index mask
    uint8_t age = 0;

    Bucket& bucketOf(uint64_t key) const { return buckets[(key >> 7) & mask]; }
};

}  // namespace gridlark::board
