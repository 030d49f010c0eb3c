/*
 * Plays whole games between two players on one board and times each turn. playGame alternates the
 * mover until the board is full, lets that seat's Player take its entire turn, and files the
 * seconds under a or b whichever seat they hold. Scores are kept by seat and are mapped back to a
 * and b at the end.
 */
#include "tools/arena/Arena.h"

#include <algorithm>

namespace gridlark::arena {

bool parseLevel(const std::string& text, Level& level) {
    if (text == "easy") {
        level = Level::Easy;
    } else if (text == "expert") {
        level = Level::Expert;
    } else {
        return false;
    }
    return true;
}

const char* levelName(Level level) { return level == Level::Easy ? "easy" : "expert"; }

Player::Player(Level level, std::chrono::nanoseconds turnBudget) : kind(level), budget(turnBudget) {
    if (kind == Level::Expert) expert = std::make_unique<gridlark::board::ExpertPlayer>();
}

double Player::playTurn(gridlark::board::Board& b) {
    const auto start = std::chrono::steady_clock::now();
    // The expert object exists only for Level::Expert, so a null pointer selects the cascade,
    // which ignores the budget.
    if (expert) {
        expert->turn(b, budget);
    } else {
        gridlark::board::turn(b, random);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

GameResult playGame(Player& a, Player& b, int rows, int cols, bool aFirst, std::vector<double>& turnSecondsA,
                    std::vector<double>& turnSecondsB) {
    gridlark::board::Board game(rows, cols);
    const int seatA = aFirst ? 0 : 1;
    game.mover = 0;
    while (!game.isFull()) {
        const bool aMoves = game.mover == seatA;
        const double seconds = (aMoves ? a : b).playTurn(game);
        (aMoves ? turnSecondsA : turnSecondsB).push_back(seconds);
        game.mover = 1 - game.mover;
    }
    return GameResult{game.scores[static_cast<size_t>(seatA)], game.scores[static_cast<size_t>(1 - seatA)]};
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Adding 0.5 rounds to the nearest rank without interpolating: for 10 values, 0.9 gives 8.6
    // and so index 8, the ninth smallest.
    const size_t at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

}  // namespace gridlark::arena
