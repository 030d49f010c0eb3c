#include "kit/Statistics.h"

#include <algorithm>
#include <climits>

#include "kit/StorageWrapper.h"

namespace Statistics {
namespace {

struct TableKeys {
    SettingsKeys::IntKey games, wins;
};

TableKeys keysOf(Table table) {
    switch (table) {
    case Table::Easy: return {SettingsKeys::statgameseasy, SettingsKeys::statwinseasy};
    case Table::Expert: return {SettingsKeys::statgamesexpert, SettingsKeys::statwinsexpert};
    case Table::Fee2000: return {SettingsKeys::statgames2000, SettingsKeys::statwins2000};
    case Table::Fee10000: return {SettingsKeys::statgames10000, SettingsKeys::statwins10000};
    case Table::Fee1000: break;
    }
    return {SettingsKeys::statgames1000, SettingsKeys::statwins1000};
}

// Counts stop at the largest number the store holds; a damaged negative count reads as 0.
int bumped(int value) { return value < 0 ? 1 : value == INT_MAX ? value : value + 1; }

}  // namespace

void recordGame(StorageWrapper& store, Table table, bool won, int margin) {
    const TableKeys keys = keysOf(table);
    store.set(keys.games, bumped(store.get(keys.games)));
    if (!won) {
        store.set(SettingsKeys::statstreak, 0);
        return;
    }
    store.set(keys.wins, bumped(store.get(keys.wins)));
    store.set(SettingsKeys::statstreak, bumped(store.get(SettingsKeys::statstreak)));
    if (margin > store.get(SettingsKeys::statbestmargin)) store.set(SettingsKeys::statbestmargin, margin);
}

Summary read(StorageWrapper& store) {
    Summary s;
    for (size_t i = 0; i < kTables.size(); ++i) {
        const TableKeys keys = keysOf(kTables[i]);
        s.tables[i] = {std::max(0, store.get(keys.games)), std::max(0, store.get(keys.wins))};
    }
    s.bestMargin = std::max(0, store.get(SettingsKeys::statbestmargin));
    s.streak = std::max(0, store.get(SettingsKeys::statstreak));
    return s;
}

Table tableForFee(int entryFee) {
    if (entryFee == 2000) return Table::Fee2000;
    if (entryFee == 10000) return Table::Fee10000;
    return Table::Fee1000;
}

const char* title(Table table) {
    switch (table) {
    case Table::Easy: return "EASY";
    case Table::Expert: return "EXPERT";
    case Table::Fee1000: return "1000";
    case Table::Fee2000: return "2000";
    case Table::Fee10000: return "10000";
    }
    return "";
}

}  // namespace Statistics
