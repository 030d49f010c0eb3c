// Move data strings: "H-r-c" / "V-r-c" lines, "" (turn ran out), "H-100-100"
// (idle marker) and the server's game-over form "<line>-1111-w-v".
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace gridlark::server {

struct LineMove {
    bool horizontal = true;
    int row = 0;
    int col = 0;
};

inline constexpr std::string_view kIdleMarker = "H-100-100";

// A line in the strict form the devices send: H or V, then two decimal numbers.
std::optional<LineMove> parseLineMove(std::string_view data);
std::string gameOverMove(const std::string& lastMove, int winnerSeat, int winnerBoxes);

}  // namespace gridlark::server
