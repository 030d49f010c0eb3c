#include "tools/arena/Arena.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace gridlark::arena {

namespace {

// Undrawn, and no box beside it has two sides yet.
bool safeLine(const gridlark::board::Board& b, const gridlark::board::Line& line) {
    if (!b.isLine(line) || b.isDrawn(line)) return false;
    const int r = line.r, c = line.c;
    auto calm = [&](int br, int bc) { return !b.isBox(br, bc) || b.boxSides[br][bc] <= 1; };
    return line.horizontal ? calm(r - 1, c) && calm(r, c) : calm(r, c - 1) && calm(r, c);
}

}  // namespace

bool parseLevel(const std::string& text, Level& level) {
    if (text == "easy") {
        level = Level::Easy;
    } else if (text == "expert") {
        level = Level::Expert;
    } else if (text == "previous") {
        level = Level::Previous;
    } else {
        return false;
    }
    return true;
}

const char* levelName(Level level) {
    switch (level) {
        case Level::Easy: return "easy";
        case Level::Expert: return "expert";
        case Level::Previous: return "previous";
    }
    return "?";
}

Player::Player(Level level, std::chrono::nanoseconds turnBudget) : kind(level), budget(turnBudget) {
    if (kind == Level::Expert) expert = std::make_unique<gridlark::board::ExpertPlayer>();
    if (kind == Level::Previous) previous = std::make_unique<gridlark::previous::ExpertPlayer>();
}

double Player::playTurn(gridlark::board::Board& b) {
    const auto start = std::chrono::steady_clock::now();
    if (expert) {
        expert->turn(b, budget);
    } else if (previous) {
        previous->turn(b, budget);
    } else {
        gridlark::board::turn(b, random);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

GameResult playGame(Player& a, Player& b, int rows, int cols, bool aFirst, std::vector<double>& turnSecondsA,
                    std::vector<double>& turnSecondsB) {
    return playGame(a, b, gridlark::board::Board(rows, cols), aFirst, turnSecondsA, turnSecondsB);
}

GameResult playGame(Player& a, Player& b, const gridlark::board::Board& start, bool aFirst,
                    std::vector<double>& turnSecondsA, std::vector<double>& turnSecondsB) {
    gridlark::board::Board game = start;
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

gridlark::board::Board randomOpening(int rows, int cols, int min, int max) {
    gridlark::board::Board b(rows, cols);
    const int wanted = min + static_cast<int>(lrand48() % (max - min + 1));
    std::array<gridlark::board::Line, gridlark::board::kMaxLines> safe;
    for (int drawn = 0; drawn < wanted; ++drawn) {
        int n = 0;
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (safeLine(b, {true, r, c})) safe[static_cast<size_t>(n++)] = {true, r, c};
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c <= cols; ++c)
                if (safeLine(b, {false, r, c})) safe[static_cast<size_t>(n++)] = {false, r, c};
        if (n == 0) break;
        b.apply(safe[static_cast<size_t>(lrand48() % n)]);
    }
    return b;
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
