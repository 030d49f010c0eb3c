#include "tools/arena/previous/PreviousTranspositionTable.h"

namespace gridlark::previous {

TranspositionTable::TranspositionTable(int log2Entries) {
    if (log2Entries < 4) log2Entries = 4;
    if (log2Entries > 26) log2Entries = 26;
    mask = (size_t{1} << log2Entries) - 1;
    entries = std::make_unique<TableEntry[]>(mask + 1);
}

void TranspositionTable::clear() {
    for (size_t i = 0; i <= mask; ++i) entries[i] = TableEntry{};
}

const TableEntry* TranspositionTable::probe(uint64_t key) const {
    const TableEntry& e = entries[key & mask];
    return e.key == key && e.depth > 0 ? &e : nullptr;
}

void TranspositionTable::store(uint64_t key, int lower, int upper, int best, int depth) {
    TableEntry& e = entries[key & mask];
    if (e.key != key && e.depth > depth && e.age == age) return;
    if (e.key == key && e.depth == depth) {
        // The same position searched to the same depth again: keep both bounds (unless a
        // depth-limited search left bounds that disagree; then the newer ones).
        const int mergedLower = lower > e.lower ? lower : e.lower;
        const int mergedUpper = upper < e.upper ? upper : e.upper;
        if (mergedLower <= mergedUpper) {
            lower = mergedLower;
            upper = mergedUpper;
        }
    } else if (e.key == key && e.depth > depth) {
        return;
    }
    e.key = key;
    e.lower = static_cast<int8_t>(lower);
    e.upper = static_cast<int8_t>(upper);
    e.best = static_cast<uint8_t>(best < 0 ? 255 : best);
    e.depth = static_cast<uint8_t>(depth);
    e.age = age;
}

}  // namespace gridlark::previous
