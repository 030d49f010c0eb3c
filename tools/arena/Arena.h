// Whole games between two computer levels on the plain board, for gridlark-arena and the
// benchmark: who wins, by how much, and how long each turn took.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/Cascade.h"
#include "board/ExpertPlayer.h"
#include "tools/arena/previous/PreviousExpertPlayer.h"

namespace gridlark::arena {

// Previous: the Expert as it stood before its rework, kept in tools/arena/previous/ to measure
// the new one against.
enum class Level { Easy, Expert, Previous };

bool parseLevel(const std::string& text, Level& level);
const char* levelName(Level level);

// One seat's player: the cascade on the C library's generator, or an expert (either one) with
// its own table.
class Player {
public:
    Player(Level level, std::chrono::nanoseconds budget);
    // Plays the board's mover's whole turn; returns the seconds it took.
    double playTurn(gridlark::board::Board& board);
    Level level() const { return kind; }

private:
    Level kind;
    std::chrono::nanoseconds budget;
    gridlark::board::Lrand48Source random;
    std::unique_ptr<gridlark::board::ExpertPlayer> expert;
    std::unique_ptr<gridlark::previous::ExpertPlayer> previous;
};

struct GameResult {
    int scoreA = 0;
    int scoreB = 0;
};

// A whole game from an empty board; seat 0 moves first. `aFirst` seats player a at seat 0.
GameResult playGame(Player& a, Player& b, int rows, int cols, bool aFirst, std::vector<double>& turnSecondsA,
                    std::vector<double>& turnSecondsB);
// The same from `start` (lines already drawn, no box closed), seat 0 to move.
GameResult playGame(Player& a, Player& b, const gridlark::board::Board& start, bool aFirst,
                    std::vector<double>& turnSecondsA, std::vector<double>& turnSecondsB);

// An empty board with `min` to `max` random safe lines drawn (fewer when none is left), from the
// C library's generator: lines that give no box a third side.
gridlark::board::Board randomOpening(int rows, int cols, int min, int max);

// The value at a fraction (0..1) of sorted `values`; 0 for none.
double percentile(std::vector<double> values, double fraction);

}  // namespace gridlark::arena
