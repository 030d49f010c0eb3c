#include "board/TranspositionTable.h"

#include <cstdlib>
#include <memory>
#include <new>

#include <sys/mman.h>

namespace gridlark::board {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

}  // namespace

void TranspositionTable::Release::operator()(Bucket* b) const { std::free(b); }

TranspositionTable::TranspositionTable(int log2Entries) {
    if (log2Entries < 4) log2Entries = 4;
    if (log2Entries > 26) log2Entries = 26;
    mask = (size_t{1} << (log2Entries - 2)) - 1;
    const size_t bytes = (mask + 1) * sizeof(Bucket);
    const size_t align = bytes >= kHugePage ? kHugePage : alignof(Bucket);
    void* memory = std::aligned_alloc(align, (bytes + align - 1) / align * align);
    if (!memory) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE) && !defined(__EMSCRIPTEN__)
    if (align == kHugePage) madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    buckets.reset(static_cast<Bucket*>(memory));
    std::uninitialized_default_construct_n(buckets.get(), mask + 1);
    clear();
}

void TranspositionTable::clear() {
    for (size_t i = 0; i <= mask; ++i) buckets[i] = Bucket{};
}

const TableEntry* TranspositionTable::probe(uint64_t key) const {
    const Bucket& b = bucketOf(key);
    for (const TableEntry& e : b.entries)
        if (e.key == key && e.depth > 0) return &e;
    return nullptr;
}

void TranspositionTable::store(uint64_t key, int lower, int upper, int best, int depth, uint64_t nodes) {
    Bucket& b = bucketOf(key);
    TableEntry* slot = nullptr;
    for (TableEntry& e : b.entries)
        if (e.key == key && e.depth > 0) slot = &e;
    if (slot) {
        TableEntry& e = *slot;
        if (e.depth > depth) return;  // a deeper search of the same position stays
        if (e.depth == depth) {
            // The same position searched to the same depth again: keep both bounds (unless a
            // depth-limited search left bounds that disagree; then the newer ones).
            const int mergedLower = lower > e.lower ? lower : e.lower;
            const int mergedUpper = upper < e.upper ? upper : e.upper;
            if (mergedLower <= mergedUpper) {
                lower = mergedLower;
                upper = mergedUpper;
            }
        }
    } else {
        // The least useful entry: an empty one, else one of an older search, else the shallowest.
        auto worth = [this](const TableEntry& e) {
            return e.depth == 0 ? -1 : (e.age == age ? 1 << 16 : 0) + e.depth * 64 + e.work;
        };
        slot = &b.entries[0];
        for (TableEntry& e : b.entries)
            if (worth(e) < worth(*slot)) slot = &e;
    }
    slot->key = key;
    slot->lower = static_cast<int8_t>(lower);
    slot->upper = static_cast<int8_t>(upper);
    slot->best = static_cast<uint8_t>(best < 0 ? 255 : best);
    slot->depth = static_cast<uint8_t>(depth);
    slot->age = age;
    slot->work = static_cast<uint8_t>(63 - __builtin_clzll(nodes | 1));
}

}  // namespace gridlark::board
