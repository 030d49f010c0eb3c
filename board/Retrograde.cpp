#include "board/Retrograde.h"

namespace gridlark::board {

Retrograde::Retrograde(const Board& start) : geometry(start.rows, start.cols) {
    bitOf.fill(-1);
    for (int id = 0; id < geometry.lines; ++id)
        if (!start.isDrawn(geometry.line(id))) bitOf[static_cast<size_t>(id)] = freeCount++;
    if (freeCount > kMaxFree) return;
    // Per box, the free lines it still needs; per free line, the boxes beside it.
    std::array<uint32_t, kMaxBoxes> needs{};
    for (int box = 0; box < geometry.boxes; ++box)
        for (uint8_t l : geometry.boxLines[static_cast<size_t>(box)])
            if (bitOf[l] >= 0) needs[static_cast<size_t>(box)] |= uint32_t{1} << bitOf[l];
    std::array<std::array<int8_t, 2>, kMaxLines> besideOf{};
    for (int id = 0; id < geometry.lines; ++id) {
        if (bitOf[static_cast<size_t>(id)] < 0) continue;
        besideOf[static_cast<size_t>(bitOf[static_cast<size_t>(id)])] = geometry.lineBoxes[static_cast<size_t>(id)];
    }
    const uint32_t full = (uint32_t{1} << freeCount) - 1;
    values.assign(size_t{full} + 1, 0);
    // A superset has a larger number: counting down values every position after those it leads to.
    for (uint32_t mask = full; mask-- > 0;) {
        int best = -127;
        for (int bit = 0; bit < freeCount; ++bit) {
            const uint32_t m = uint32_t{1} << bit;
            if (mask & m) continue;
            const uint32_t next = mask | m;
            int closed = 0;
            for (int8_t box : besideOf[static_cast<size_t>(bit)])
                if (box != kNoBox && (next & needs[static_cast<size_t>(box)]) == needs[static_cast<size_t>(box)]) ++closed;
            const int v = closed > 0 ? closed + values[next] : -values[next];
            if (v > best) best = v;
        }
        values[mask] = static_cast<int8_t>(best);
    }
}

uint32_t Retrograde::maskOf(const Board& b) const {
    uint32_t mask = 0;
    for (int id = 0; id < geometry.lines; ++id)
        if (bitOf[static_cast<size_t>(id)] >= 0 && b.isDrawn(geometry.line(id))) mask |= uint32_t{1} << bitOf[static_cast<size_t>(id)];
    return mask;
}

int Retrograde::value(const Board& b) const { return values[maskOf(b)]; }

int Retrograde::valueAfter(const Board& b, const Line& line) const {
    Board next = b;
    const int closed = next.apply(line).closed;
    return closed > 0 ? closed + value(next) : -value(next);
}

}  // namespace gridlark::board
