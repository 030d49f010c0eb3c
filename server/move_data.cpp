/*
 * Reads a device's line move and writes the game-over form. Numbers are not held against the
 * board, so the idle marker H-100-100 parses as row 100, column 100.
 */
#include "server/move_data.h"

#include <charconv>

namespace gridlark::server {

namespace {
// Takes one to four digits off the front, few enough for int. A fifth digit stays behind and fails
// the caller's next check.
bool readNumber(std::string_view& s, int& out) {
    size_t n = 0;
    while (n < s.size() && n < 4 && s[n] >= '0' && s[n] <= '9') ++n;
    if (n == 0) return false;
    std::from_chars(s.data(), s.data() + n, out);
    s.remove_prefix(n);
    return true;
}
}  // namespace

std::optional<LineMove> parseLineMove(std::string_view s) {
    if (s.size() < 5 || (s[0] != 'H' && s[0] != 'V') || s[1] != '-') return std::nullopt;
    LineMove m;
    m.horizontal = s[0] == 'H';
    s.remove_prefix(2);
    if (!readNumber(s, m.row) || s.empty() || s[0] != '-') return std::nullopt;
    s.remove_prefix(1);
    if (!readNumber(s, m.col) || !s.empty()) return std::nullopt;
    return m;
}

// H-2-3 won by seat 1 with 7 boxes gives H-2-3-1111-1-7.
std::string gameOverMove(const std::string& lastMove, int winnerSeat, int winnerBoxes) {
    return lastMove + "-1111-" + std::to_string(winnerSeat) + "-" + std::to_string(winnerBoxes);
}

}  // namespace gridlark::server
