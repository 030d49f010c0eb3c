#include "BoardLines.h"

#include <array>

#include "board/Board.h"

namespace commontest {

std::vector<std::string> boardLineNames() {
    namespace board = gridlark::board;
    const board::Board empty(4, 7);
    std::array<board::Line, board::kMaxLines> free{};
    const int count = empty.freeLines(free);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(board::lineName(free[static_cast<size_t>(i)]));
    return names;
}

}  // namespace commontest
