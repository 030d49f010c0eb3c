// The player's statistics beyond played and won: games and wins per table and per computer
// level, the best winning margin in boxes and the current winning streak, kept in the settings.
#pragma once

#include <array>

class StorageWrapper;

namespace Statistics {

enum class Table { Easy, Expert, Fee1000, Fee2000, Fee10000 };
inline constexpr std::array kTables{Table::Easy, Table::Expert, Table::Fee1000, Table::Fee2000, Table::Fee10000};

struct Counts {
    int games = 0;
    int wins = 0;
};

struct Summary {
    std::array<Counts, kTables.size()> tables;  // in the order of kTables
    int bestMargin = 0;  // the most boxes a win was won by
    int streak = 0;      // wins in a row up to now; a loss or a draw ends it
};

// One finished game: won or not (a draw is not), and the player's boxes less the best other
// seat's (a win by walk-over may have a margin of 0 or less; it counts as a win all the same).
void recordGame(StorageWrapper& store, Table table, bool won, int margin);
Summary read(StorageWrapper& store);

Table tableForFee(int entryFee);  // an unknown fee counts as the 1000 table
const char* title(Table table);   // "EASY", "EXPERT", "1000", "2000", "10000"

}  // namespace Statistics
