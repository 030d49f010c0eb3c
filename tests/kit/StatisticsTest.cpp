// The statistics kept over finished games: per table and level, the best margin, the streak.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "SettingsFixture.h"
#include "kit/Statistics.h"
#include "kit/StorageWrapper.h"

namespace {

using StatisticsTest = SettingsTest;
using Statistics::Table;

TEST_F(StatisticsTest, GamesWinsMarginAndStreakFollowEachResult) {
    struct Game {
        Table table;
        bool won;
        int margin;
        // what the summary holds after it
        int games, wins;  // of this table
        int best, streak;
    };
    const std::vector<Game> games = {
        {Table::Easy, true, 4, 1, 1, 4, 1},
        {Table::Easy, true, 2, 2, 2, 4, 2},       // a smaller win keeps the best margin
        {Table::Expert, false, -6, 1, 0, 4, 0},   // a loss ends the streak
        {Table::Fee2000, true, 9, 1, 1, 9, 1},
        {Table::Fee2000, false, 0, 2, 1, 9, 0},   // a draw ends it too
        {Table::Fee10000, true, -3, 1, 1, 9, 1},  // a walk-over: a win, the margin not a best
        {Table::Fee1000, true, 1, 1, 1, 9, 2},
    };
    StorageWrapper store;
    store.setshareInstance();
    for (size_t i = 0; i < games.size(); ++i) {
        const Game& g = games[i];
        SCOPED_TRACE("game " + std::to_string(i + 1));
        Statistics::recordGame(store, g.table, g.won, g.margin);
        const Statistics::Summary s = Statistics::read(store);
        const Statistics::Counts& c = s.tables[static_cast<size_t>(g.table)];
        EXPECT_EQ(c.games, g.games);
        EXPECT_EQ(c.wins, g.wins);
        EXPECT_EQ(s.bestMargin, g.best);
        EXPECT_EQ(s.streak, g.streak);
    }
    engine::UserDefault::destroyInstance();  // kept across starts
    StorageWrapper again;
    again.setshareInstance();
    EXPECT_EQ(Statistics::read(again).tables[static_cast<size_t>(Table::Easy)].wins, 2);
}

TEST_F(StatisticsTest, DamagedCountsNeitherGoNegativeNorOverflow) {
    StorageWrapper store;
    store.setshareInstance();
    store.set(SettingsKeys::statgameseasy, INT_MAX);
    store.set(SettingsKeys::statwinseasy, -40);
    store.set(SettingsKeys::statstreak, -2);
    EXPECT_EQ(Statistics::read(store).tables[0].wins, 0);
    Statistics::recordGame(store, Table::Easy, true, 3);
    const Statistics::Summary s = Statistics::read(store);
    EXPECT_EQ(s.tables[0].games, INT_MAX);
    EXPECT_EQ(s.tables[0].wins, 1);
    EXPECT_EQ(s.streak, 1);
}

}  // namespace
